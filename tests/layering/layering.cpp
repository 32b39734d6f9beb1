/*
 * Checks every quoted include in a source tree against a table of which folders may include from
 * which. Violations lists the .cpp and .h files under the root and skips files that sit directly
 * under it or in the folders of kUnchecked. It finds each file's rule with RuleFor, where the rule
 * with the longest matching folder wins. A quoted include that names a folder is allowed if that
 * folder lies within the rule's own folder or one of its mayUse entries; any other becomes one
 * line of the result.
 */
#include "tests/layering/layering.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace layering {

namespace {

// Folders that hold no station code: never scanned.
const QStringList kUnchecked{"build", "tests", "bench", "fuzz", "resource", "translations",
                             "doc",   "scripts", "cmake", ".git"};

// Matches whole path components only: "sim" holds "sim" and "sim/aircraft" but not "simulator".
bool Within(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + '/');
}

// The most specific rule whose folder holds `path`, or null.
const Rule *RuleFor(const QVector<Rule> &rules, const QString &path)
{
    // The strict comparison keeps the first of two rules whose folders have equal length. For
    // folder "sim/aircraft", both "sim" and "sim/aircraft" hold it, and the longer one is chosen.
    const Rule *best = nullptr;
    for (const Rule &rule : rules) {
        if (Within(path, rule.folder) && (!best || rule.folder.size() > best->folder.size()))
            best = &rule;
    }
    return best;
}

} // namespace

QVector<Rule> Rules()
{
    const QStringList engine{"mapengine/core", "mapengine/internals", "mapengine/projections"};
    const QStringList lowerSim = QStringList{"base", "link"} + engine;
    return {
        {"base", {}},
        {"link", {"base"}},
        {"mapengine/core", QStringList{"base"} + engine},
        {"mapengine/internals", QStringList{"base"} + engine},
        {"mapengine/projections", QStringList{"base"} + engine},
        {"mapengine/mapcontrol", {"base", "mapengine"}},
        {"mission", QStringList{"base"} + engine},
        {"flightdata", {"base", "link"}},
        {"ui", {"base", "link", "mapengine", "mission", "flightdata"}},
        {"app", {"base", "link", "mapengine", "mission", "flightdata", "ui"}},
        {"tools/ferra-link", {"base", "link", "mission"}},
        {"tools/ferra-tiles", QStringList{"base"} + engine},
        {"tools/ferra-plan", QStringList{"base", "mission"} + engine},
        {"tools/render-svg", {}},
        // Each simulator folder on its own; the aircraft measures with the
        // map engine's geodesy.
        {"sim/aircraft", lowerSim},
        {"sim/tileserver", lowerSim},
        {"sim/dataserver", lowerSim},
        {"sim", lowerSim},
    };
}

QStringList Violations(const QString &root)
{
    const QVector<Rule> rules = Rules();
    const QDir base(root);
    // Only quoted includes are captured; angle-bracket includes never match and are not checked.
    static const QRegularExpression includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    QStringList found;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    // Sorted relative paths keep the report in the same order on every file system.
    files.sort();
    for (const QString &file : qAsConst(files)) {
        // A file directly under the root has no folder and is skipped, as is anything whose first
        // component is listed in kUnchecked.
        if (kUnchecked.contains(file.section('/', 0, 0)) || !file.contains('/'))
            continue;
        // The folder is every component except the last: "mapengine/core/tiles.h" gives
        // "mapengine/core".
        const QString folder = file.section('/', 0, -2);
        const Rule *rule = RuleFor(rules, folder);
        if (!rule) {
            found << QString("%1: folder %2 is not in the layer table").arg(file, folder);
            continue;
        }
        QFile source(base.filePath(file));
        if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
            found << QString("%1: cannot be read").arg(file);
            continue;
        }
        QTextStream in(&source);
        int number = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            ++number;
            const QRegularExpressionMatch m = includeLine.match(line);
            if (!m.hasMatch())
                continue;
            const QString include = m.captured(1);
            // A bare name is the including file's neighbour.
            if (!include.contains('/'))
                continue;
            // The included folder is compared in the same way, so "mapengine/core/geodesy.h"
            // yields "mapengine/core", which lies within the "mapengine" entry allowed for
            // mapengine/mapcontrol.
            const QString target = include.section('/', 0, -2);
            bool allowed = Within(target, rule->folder);
            for (const QString &use : rule->mayUse)
                allowed = allowed || Within(target, use);
            if (!allowed) {
                const QString uses = rule->mayUse.isEmpty() ? QString("only itself") : rule->mayUse.join(", ");
                found << QString("%1:%2: includes \"%3\" (%4 may use %5)")
                             .arg(file)
                             .arg(number)
                             .arg(include, rule->folder, uses);
            }
        }
    }
    return found;
}

} // namespace layering
