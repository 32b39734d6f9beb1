#include "app/singleinstance.h"

SingleInstance::SingleInstance(const QString &key) : memory(key) {}

bool SingleInstance::acquire()
{
    // A station that crashed or was killed leaves its segment behind with
    // nobody attached. Attaching and detaching again destroys such an orphan,
    // while a live instance keeps its own attachment and so its segment.
    if (memory.attach())
        memory.detach();
    return memory.create(1, QSharedMemory::ReadWrite);
}
