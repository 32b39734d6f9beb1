<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>费拉地面站</translation>
    </message>
</context>
<context>
    <name>mapcontrol::WayPointItem</name>
    <message>
        <source>WayPoint Number:  %1
Attribute: %2
Coordinate:  %3
Altitude:  %4m
Heading:  %5deg
Speed:  %6m/s
HoverTime:  %7s</source>
        <translation>航点编号:  %1
属性: %2
坐标:  %3
高度:  %4米
航向:  %5度
速度:  %6米/秒
悬停时间:  %7秒</translation>
    </message>
</context>
<context>
    <name>mapcontrol::WaypointLineItem</name>
    <message>
        <source>m</source>
        <translation>米</translation>
    </message>
</context>
<context>
    <name>mapcontrol::MapPolygonItem</name>
    <message>
        <source>m</source>
        <translation>米</translation>
    </message>
</context>
<context>
    <name>mapcontrol::TrailItem</name>
    <message>
        <source>Time:</source>
        <translation>时间:</translation>
    </message>
    <message>
        <source>Altitude:</source>
        <translation>高度:</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>位置:</translation>
    </message>
</context>
<context>
    <name>mapcontrol::PolygonPointItem</name>
    <message>
        <source>Point Number: %1
Coordinate: %2</source>
        <translation>顶点编号: %1
坐标: %2</translation>
    </message>
</context>
<context>
    <name>mapcontrol::GeoMapWidget</name>
    <message>
        <source>Distance: %1m
Timing: %2s</source>
        <translation>距离: %1米
时间: %2秒</translation>
    </message>
</context>
<context>
    <name>mapcontrol::MapRipper</name>
    <message>
        <source>No valid selection</source>
        <translation>没有有效的选区</translation>
    </message>
    <message>
        <source>This pre-caches map data.

Please first select the area of the map to rip with &lt;CTRL&gt;+Left mouse click</source>
        <translation>此功能预先缓存地图数据。

请先按住 &lt;CTRL&gt; 并用鼠标左键选择要下载的地图区域</translation>
    </message>
    <message>
        <source>Continue Ripping</source>
        <translation>继续下载</translation>
    </message>
    <message>
        <source>Continue Ripping at zoom level %1?</source>
        <translation>是否继续下载缩放级别 %1 的地图?</translation>
    </message>
</context>
<context>
    <name>MapRipForm</name>
    <message>
        <source>MapRipper</source>
        <translation>地图下载</translation>
    </message>
    <message>
        <source>Currently ripping from:</source>
        <translation>正在下载:</translation>
    </message>
    <message>
        <source>Downloading tile</source>
        <translation>正在下载瓦片</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Downloading tile %1 of %2</source>
        <translation>正在下载第 %1 个瓦片,共 %2 个</translation>
    </message>
    <message>
        <source>Currently ripping from:%1 at Zoom level %2</source>
        <translation>正在下载:%1 缩放级别 %2</translation>
    </message>
</context>
</TS>
