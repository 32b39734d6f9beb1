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
        <name>SerialLink</name>
        <message>
            <source>Attitude</source>
            <translation>姿态</translation>
        </message>
        <message>
            <source>Manual</source>
            <translation>手动</translation>
        </message>
        <message>
            <source>Operation</source>
            <translation>作业</translation>
        </message>
        <message>
            <source>Circle</source>
            <translation>绕圈</translation>
        </message>
        <message>
            <source>Guided</source>
            <translation>引导</translation>
        </message>
        <message>
            <source>Auto</source>
            <translation>自动</translation>
        </message>
        <message>
            <source>RTL</source>
            <translation>返航</translation>
        </message>
        <message>
            <source>TakeOff</source>
            <translation>起飞</translation>
        </message>
        <message>
            <source>Land</source>
            <translation>降落</translation>
        </message>
        <message>
            <source>GPS</source>
            <translation>GPS</translation>
        </message>
        <message>
            <source>ABPoint</source>
            <translation>AB点</translation>
        </message>
        <message>
            <source>Motion</source>
            <translation>运动中</translation>
        </message>
        <message>
            <source>Hover</source>
            <translation>悬停</translation>
        </message>
        <message>
            <source>Continued spray point has been recorded</source>
            <translation>已记录续喷点</translation>
        </message>
        <message>
            <source>The pump has been turned on</source>
            <translation>水泵已开启</translation>
        </message>
        <message>
            <source>Already landed</source>
            <translation>已着陆</translation>
        </message>
        <message>
            <source>hovering</source>
            <translation>悬停中</translation>
        </message>
        <message>
            <source>Forward</source>
            <translation>前进</translation>
        </message>
        <message>
            <source>Back</source>
            <translation>后退</translation>
        </message>
        <message>
            <source>Strafe Left</source>
            <translation>左平移</translation>
        </message>
        <message>
            <source>Strafe Right</source>
            <translation>右平移</translation>
        </message>
        <message>
            <source>The number of circles passed is</source>
            <translation>已飞过的圈数为</translation>
        </message>
        <message>
            <source>UAV is flying to the target point</source>
            <translation>飞机正飞往目标点</translation>
        </message>
        <message>
            <source>UAV has reached the target point already</source>
            <translation>飞机已到达目标点</translation>
        </message>
        <message>
            <source>The number of destination waypoint is</source>
            <translation>目标航点编号为</translation>
        </message>
        <message>
            <source>UAV is ready to return</source>
            <translation>飞机准备返航</translation>
        </message>
        <message>
            <source>UAV is climbing to the returning height</source>
            <translation>飞机正爬升至返航高度</translation>
        </message>
        <message>
            <source>UAV is returning to point above home</source>
            <translation>飞机正返回起飞点上方</translation>
        </message>
        <message>
            <source>UAV is hovering above the home point</source>
            <translation>飞机正在起飞点上方悬停</translation>
        </message>
        <message>
            <source>UAV is going to down</source>
            <translation>飞机正在下降</translation>
        </message>
        <message>
            <source>UAV is going to land</source>
            <translation>飞机即将降落</translation>
        </message>
        <message>
            <source>UAV is taking off</source>
            <translation>飞机正在起飞</translation>
        </message>
        <message>
            <source>UAV has reached a predetermined height</source>
            <translation>飞机已到达预定高度</translation>
        </message>
        <message>
            <source>UAV is flighting to the land point</source>
            <translation>飞机正飞往降落点</translation>
        </message>
        <message>
            <source>UAV is hovering above the land point</source>
            <translation>飞机正在降落点上方悬停</translation>
        </message>
        <message>
            <source>A point has been recorded</source>
            <translation>已记录A点</translation>
        </message>
        <message>
            <source>B point has been recorded</source>
            <translation>已记录B点</translation>
        </message>
        <message>
            <source>waiting left/right command</source>
            <translation>等待左/右指令</translation>
        </message>
        <message>
            <source>Flying to A point</source>
            <translation>正飞往A点</translation>
        </message>
        <message>
            <source>Flying to B point</source>
            <translation>正飞往B点</translation>
        </message>
        <message>
            <source>transiation to left</source>
            <translation>向左平移</translation>
        </message>
        <message>
            <source>transiation to right</source>
            <translation>向右平移</translation>
        </message>
        <message>
            <source>If the motor does not start, please start the motor and push the throttle to the middle point!</source>
            <translation>如果电机没有启动，请启动电机并将油门推至中位！</translation>
        </message>
        <message>
            <source>Please make sure the UAV has taken off and under GPS mode.</source>
            <translation>请确认飞机已起飞并处于GPS模式。</translation>
        </message>
        <message>
            <source>Please reupload the target point!</source>
            <translation>请重新上传目标点！</translation>
        </message>
        <message>
            <source>Model setup successfully！</source>
            <translation>机型设置成功！</translation>
        </message>
        <message>
            <source>Model setup failed！</source>
            <translation>机型设置失败！</translation>
        </message>
        <message>
            <source>Model information download success!</source>
            <translation>机型信息下载成功！</translation>
        </message>
        <message>
            <source>Failed to download model!</source>
            <translation>机型信息下载失败！</translation>
        </message>
        <message>
            <source>Receiver type setting success！</source>
            <translation>接收机类型设置成功！</translation>
        </message>
        <message>
            <source>Receiver type setting failed！</source>
            <translation>接收机类型设置失败！</translation>
        </message>
        <message>
            <source>Receiver type download success!</source>
            <translation>接收机类型下载成功！</translation>
        </message>
        <message>
            <source>Receiver type fails to download!</source>
            <translation>接收机类型下载失败！</translation>
        </message>
        <message>
            <source>GPS setup successfully！</source>
            <translation>GPS设置成功！</translation>
        </message>
        <message>
            <source>GPS setup failed！</source>
            <translation>GPS设置失败！</translation>
        </message>
        <message>
            <source>Download GPS Setup parameter success！</source>
            <translation>GPS设置参数下载成功！</translation>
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
    <context>
        <name>AreaPlanner</name>
        <message>
            <source>Regional planning error! Please re adjust the selection area.</source>
            <translation>区域规划错误！请重新调整选择区域。</translation>
        </message>
        <message>
            <source>Area is too small to complete the path planning!</source>
            <translation>区域太小，无法完成路径规划！</translation>
        </message>
        <message>
            <source>Area is too large to complete the path planning!</source>
            <translation>区域太大，无法完成路径规划！</translation>
        </message>
    </context>
</TS>
