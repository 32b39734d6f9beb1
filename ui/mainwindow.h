#pragma once

#include <QMainWindow>

namespace mapcontrol {
class GeoMapWidget;
}

// The station's single top-level window. For now it shows the map at the
// position and zoom the configuration remembers; the flight panel, the link's
// port cycle and the mission tools take their places around it.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    mapcontrol::GeoMapWidget *MapWidget() const { return map; }

private:
    void RestoreMapPosition();

    mapcontrol::GeoMapWidget *map;
};
