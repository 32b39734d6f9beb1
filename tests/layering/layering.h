#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The folder layering of the code base as a table, and a check of every
// `#include "…"` against it. The table is the one in the README's layout
// section: a folder may include from itself and from the folders it lists,
// nothing else. tests/ and bench/ may use everything and are not checked.
namespace layering {

struct Rule
{
    QString folder;     // a folder or a folder prefix ("sim" covers sim/*)
    QStringList mayUse; // folders (or prefixes) it may include from
};

QVector<Rule> Rules();

// Every include under `root` that breaks the rules, one line each:
// "<file>:<line>: includes \"<include>\" (<folder> may use <list>)"; and every
// source file in a folder the table does not know.
QStringList Violations(const QString &root);

} // namespace layering
