#pragma once

#include <QSharedMemory>

// Guards against a second running station. The guard owns a one-byte shared
// segment named by `key` for as long as it lives.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &key);
    // False when another live instance owns the key.
    bool acquire();

private:
    QSharedMemory memory;
};
