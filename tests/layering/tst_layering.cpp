// The layering of the code base: no folder includes from a layer above it.

#include "tests/layering/layering.h"

#include <QtTest>

class TestLayering : public QObject
{
    Q_OBJECT

private slots:
    void theCodeBaseKeepsItsLayers()
    {
        const QStringList found = layering::Violations(FERRA_SOURCE_DIR);
        QVERIFY2(found.isEmpty(), qPrintable("\n" + found.join('\n')));
    }

    // A small tree that breaks the rules in each way the check knows, beside
    // includes that are allowed: the check must name exactly the bad ones.
    void aViolatingTreeIsCaught()
    {
        const QStringList found = layering::Violations(FERRA_SOURCE_DIR "/tests/layering/fixture");
        const QStringList expected{
            R"(base/settings.cpp:2: includes "link/seriallink.h" (base may use only itself))",
            R"(link/radio.cpp:4: includes "mapengine/core/geodesy.h" (link may use base))",
            R"(link/radio.cpp:5: includes "ui/mainwindow.h" (link may use base))",
            R"(mapengine/core/tiles.h:3: includes "link/protocol.h" (mapengine/core may use base, )"
            R"(mapengine/core, mapengine/internals, mapengine/projections))",
            R"(mission/planner.cpp:4: includes "mapengine/mapcontrol/geomapwidget.h" (mission may use base, )"
            R"(mapengine/core, mapengine/internals, mapengine/projections))",
            R"(stray/thing.cpp: folder stray is not in the layer table)",
            R"(tools/ferra-tiles/main.cpp:3: includes "app/launchoptions.h" (tools/ferra-tiles may use base, )"
            R"(mapengine/core, mapengine/internals, mapengine/projections))",
        };
        QCOMPARE(found, expected);
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
