<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
    <context>
        <name>MainWindow</name>
        <message>
            <source>MainWindow</source>
            <translation>费拉地面站</translation>
        </message>
        <message>
            <source>Disconnect</source>
            <translation>未连接</translation>
        </message>
        <message>
            <source>Connect</source>
            <translation>已连接</translation>
        </message>
        <message>
            <source>Link</source>
            <translation>链路</translation>
        </message>
        <message>
            <source>Port</source>
            <translation>端口</translation>
        </message>
        <message>
            <source>Language</source>
            <translation>语言</translation>
        </message>
        <message>
            <source>Minimize</source>
            <translation>最小化</translation>
        </message>
        <message>
            <source>Maximize</source>
            <translation>最大化</translation>
        </message>
        <message>
            <source>Restore</source>
            <translation>还原</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>关闭</translation>
        </message>
        <message>
            <source>Roll</source>
            <translation>横滚</translation>
        </message>
        <message>
            <source>Pitch</source>
            <translation>俯仰</translation>
        </message>
        <message>
            <source>Yaw</source>
            <translation>航向</translation>
        </message>
        <message>
            <source>Height</source>
            <translation>高度</translation>
        </message>
        <message>
            <source>M</source>
            <translation>米</translation>
        </message>
        <message>
            <source>VerticalSpeed</source>
            <translation>垂直速度</translation>
        </message>
        <message>
            <source>M/S</source>
            <translation>米/秒</translation>
        </message>
        <message>
            <source>FlightSpeed</source>
            <translation>飞行速度</translation>
        </message>
        <message>
            <source>DistToHome</source>
            <translation>离家距离</translation>
        </message>
        <message>
            <source>Flight time</source>
            <translation>飞行时间</translation>
        </message>
        <message>
            <source>State:</source>
            <translation>状态：</translation>
        </message>
        <message>
            <source>Mode:</source>
            <translation>模式：</translation>
        </message>
        <message>
            <source>LAT:</source>
            <translation>纬度：</translation>
        </message>
        <message>
            <source>LON:</source>
            <translation>经度：</translation>
        </message>
        <message>
            <source>Remote:</source>
            <translation>遥控：</translation>
        </message>
        <message>
            <source>Satellite QTY:</source>
            <translation>卫星数：</translation>
        </message>
        <message>
            <source>Voltage</source>
            <translation>电压</translation>
        </message>
        <message>
            <source>TotalDist</source>
            <translation>航线总长</translation>
        </message>
        <message>
            <source>TotalTime</source>
            <translation>航线总时</translation>
        </message>
        <message>
            <source>S</source>
            <translation>秒</translation>
        </message>
        <message>
            <source>ResidualDist</source>
            <translation>剩余距离</translation>
        </message>
        <message>
            <source>ResidualTime</source>
            <translation>剩余时间</translation>
        </message>
        <message>
            <source>&lt;&lt;</source>
            <translation>&lt;&lt;</translation>
        </message>
        <message>
            <source>Switch flight mode</source>
            <translation>切换飞行模式</translation>
        </message>
        <message>
            <source>Aircraft</source>
            <translation>飞机</translation>
        </message>
        <message>
            <source>Aircraft Position</source>
            <translation>飞机位置</translation>
        </message>
        <message>
            <source>Route</source>
            <translation>航线</translation>
        </message>
        <message>
            <source>Waypoints Position</source>
            <translation>航点位置</translation>
        </message>
        <message>
            <source>Zoom In</source>
            <translation>放大</translation>
        </message>
        <message>
            <source>Zoom Out</source>
            <translation>缩小</translation>
        </message>
        <message>
            <source>Load</source>
            <translation>载入</translation>
        </message>
        <message>
            <source>Waypoints Load</source>
            <translation>载入航点</translation>
        </message>
        <message>
            <source>Spray</source>
            <translation>喷幅</translation>
        </message>
        <message>
            <source>Spray trace display switch</source>
            <translation>喷洒轨迹显示开关</translation>
        </message>
        <message>
            <source>Offline map</source>
            <translation>离线地图</translation>
        </message>
        <message>
            <source>Download the map tiles of the view for offline use</source>
            <translation>下载当前视图的地图瓦片供离线使用</translation>
        </message>
        <message>
            <source>Tools</source>
            <translation>工具</translation>
        </message>
        <message>
            <source>Setting</source>
            <translation>设置</translation>
        </message>
        <message>
            <source>Take off</source>
            <translation>起飞</translation>
        </message>
        <message>
            <source>TakeOff</source>
            <translation>一键起飞</translation>
        </message>
        <message>
            <source>Pause</source>
            <translation>暂停</translation>
        </message>
        <message>
            <source>Pause mission</source>
            <translation>暂停任务</translation>
        </message>
        <message>
            <source>Continue</source>
            <translation>继续</translation>
        </message>
        <message>
            <source>Continue mission</source>
            <translation>继续任务</translation>
        </message>
        <message>
            <source>Return</source>
            <translation>返航</translation>
        </message>
        <message>
            <source>Landing</source>
            <translation>降落</translation>
        </message>
        <message>
            <source>Delete waypoint</source>
            <translation>删除航点</translation>
        </message>
        <message>
            <source>Delete all waypoint</source>
            <translation>删除全部航点</translation>
        </message>
        <message>
            <source>Submit waypoint</source>
            <translation>提交航点</translation>
        </message>
        <message>
            <source>Delete trailline</source>
            <translation>删除轨迹线</translation>
        </message>
        <message>
            <source>Position to UAV</source>
            <translation>定位到飞机</translation>
        </message>
        <message>
            <source>Delete path planning</source>
            <translation>删除路径规划</translation>
        </message>
        <message>
            <source>Please ensure good GPS signal, switch to GPS mode and repeat the command.</source>
            <translation>请确保GPS信号良好，切换到GPS模式后重新发送指令。</translation>
        </message>
        <message>
            <source>Start the motor and push the gas pedal to the middle point.</source>
            <translation>请启动电机并将油门推到中位。</translation>
        </message>
        <message>
            <source>UAV has taken off, there's no need to repeat the command.</source>
            <translation>飞机已起飞，无需重复发送指令。</translation>
        </message>
        <message>
            <source>UAV is returning, please push the gas pedal to the low point after landing of UAV.</source>
            <translation>飞机正在返航，降落后请将油门拉到最低。</translation>
        </message>
        <message>
            <source>No return command without UAV's taking off.</source>
            <translation>飞机未起飞，不能执行返航指令。</translation>
        </message>
        <message>
            <source>UAV has returned to the home point already.</source>
            <translation>飞机已返回起飞点。</translation>
        </message>
        <message>
            <source>UAV is landing, please push the gas pedal to the low point after landing of UAV.</source>
            <translation>飞机正在降落，降落后请将油门拉到最低。</translation>
        </message>
        <message>
            <source>No landing command without UAV's taking off.</source>
            <translation>飞机未起飞，不能执行降落指令。</translation>
        </message>
        <message>
            <source>If the motor does not start, start the motor and push the gas pedal to the middle point!</source>
            <translation>如电机未启动，请启动电机并将油门推到中位！</translation>
        </message>
        <message>
            <source>Task paused.</source>
            <translation>任务已暂停。</translation>
        </message>
        <message>
            <source>Without route tasks performing currently, No pause command can do.</source>
            <translation>当前没有正在执行的航线任务，不能暂停。</translation>
        </message>
        <message>
            <source>Task continues.</source>
            <translation>任务继续。</translation>
        </message>
        <message>
            <source>Without tasks in suspended state, No continue command can do.</source>
            <translation>当前没有暂停中的任务，不能继续。</translation>
        </message>
        <message>
            <source>There is an unfinished task currently, do you want to continue?</source>
            <translation>当前有未完成的任务，是否继续？</translation>
        </message>
        <message>
            <source>UAV is Flighting to specified waypoint now.</source>
            <translation>飞机正在飞往指定航点。</translation>
        </message>
        <message>
            <source>The destination is not found, make sure that the destination number is correct.</source>
            <translation>未找到目标航点，请确认航点编号正确。</translation>
        </message>
        <message>
            <source>No jump task.</source>
            <translation>没有跳转任务。</translation>
        </message>
        <message>
            <source>The task was canceled.</source>
            <translation>任务已取消。</translation>
        </message>
        <message>
            <source>No route task currently.</source>
            <translation>当前没有航线任务。</translation>
        </message>
        <message>
            <source>The aircraft will return to the takeoff point above after along the current height!</source>
            <translation>飞机将保持当前高度飞回起飞点上空！</translation>
        </message>
        <message>
            <source> drone climb up to preset return height,  then return over the start point and land.</source>
            <translation>飞机将先爬升到预设返航高度，再飞回起飞点上空并降落。</translation>
        </message>
        <message>
            <source>Chinese</source>
            <translation>中文</translation>
        </message>
        <message>
            <source>English</source>
            <translation>English</translation>
        </message>
        <message>
            <source>Runaway</source>
            <translation>失控</translation>
        </message>
        <message>
            <source>Normal</source>
            <translation>正常</translation>
        </message>
        <message>
            <source>Information</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>Device not connect!</source>
            <translation>设备未连接！</translation>
        </message>
        <message>
            <source>Warning</source>
            <translation>警告</translation>
        </message>
        <message>
            <source>Please confirm whether the UAV is going to land from where it is!</source>
            <translation>请确认飞机是否在当前位置降落！</translation>
        </message>
        <message>
            <source>Please confirm whether to fly to the target point along the current height!</source>
            <translation>请确认飞机是否保持当前高度飞往目标点！</translation>
        </message>
        <message>
            <source>Quit</source>
            <translation>退出</translation>
        </message>
        <message>
            <source>The program is runing, sure to exit?</source>
            <translation>程序正在运行，确定退出吗？</translation>
        </message>
        <message>
            <source>The area is too large to path planning!</source>
            <translation>区域过大，无法进行路径规划！</translation>
        </message>
        <message>
            <source>open</source>
            <translation>打开</translation>
        </message>
        <message>
            <source>Illegal DB File!</source>
            <translation>非法的数据库文件！</translation>
        </message>
        <message>
            <source>WayPoint upload complete!</source>
            <translation>航点上传完成！</translation>
        </message>
    </context>
    <context>
        <name>TimelyFlyDialog</name>
        <message>
            <source>TimelyFly</source>
            <translation>即点即飞</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>关闭</translation>
        </message>
        <message>
            <source>Height</source>
            <translation>高度</translation>
        </message>
        <message>
            <source>M</source>
            <translation>米</translation>
        </message>
        <message>
            <source>Speed</source>
            <translation>速度</translation>
        </message>
        <message>
            <source>M/S</source>
            <translation>米/秒</translation>
        </message>
        <message>
            <source>go</source>
            <translation>出发</translation>
        </message>
    </context>
    <context>
        <name>hint</name>
        <message>
            <source>Form</source>
            <translation>提示</translation>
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
        <name>VekCharts</name>
        <message>
            <source>DataAnalysis</source>
            <translation>数据分析</translation>
        </message>
        <message>
            <source>Option</source>
            <translation>选项</translation>
        </message>
        <message>
            <source>RealTimerData</source>
            <translation>实时数据</translation>
        </message>
        <message>
            <source>LocalData</source>
            <translation>本地数据</translation>
        </message>
        <message>
            <source>LoadDataFile</source>
            <translation>加载数据文件</translation>
        </message>
        <message>
            <source>Start</source>
            <translation>开始</translation>
        </message>
        <message>
            <source>Stop</source>
            <translation>停止</translation>
        </message>
        <message>
            <source>VarId</source>
            <translation>变量编号</translation>
        </message>
        <message>
            <source>VarName</source>
            <translation>变量名</translation>
        </message>
        <message>
            <source>VarValue</source>
            <translation>当前值</translation>
        </message>
        <message>
            <source>VarMax</source>
            <translation>最大值</translation>
        </message>
        <message>
            <source>VarMin</source>
            <translation>最小值</translation>
        </message>
        <message>
            <source>VarCol</source>
            <translation>颜色</translation>
        </message>
        <message>
            <source>Ferra Data Real Time Analysis</source>
            <translation>Ferra 数据实时分析</translation>
        </message>
        <message>
            <source>Index</source>
            <translation>序号</translation>
        </message>
        <message>
            <source>Var</source>
            <translation>变量</translation>
        </message>
        <message>
            <source>Open File</source>
            <translation>打开文件</translation>
        </message>
        <message>
            <source>Excel (*.xls)</source>
            <translation>Excel 文件 (*.xls)</translation>
        </message>
    </context>
    <context>
        <name>ButtonDelegate</name>
        <message>
            <source>Task</source>
            <translation>任务</translation>
        </message>
    </context>
    <context>
        <name>MyMapWidget</name>
        <message>
            <source>Auto Generation</source>
            <translation>自动生成</translation>
        </message>
        <message>
            <source>Submit Waypoint</source>
            <translation>提交航点</translation>
        </message>
        <message>
            <source>Input Coordinate</source>
            <translation>输入坐标</translation>
        </message>
        <message>
            <source>Delete Waypoint</source>
            <translation>删除航点</translation>
        </message>
        <message>
            <source>Delete All Waypoint</source>
            <translation>删除所有航点</translation>
        </message>
        <message>
            <source>Delete Trailline</source>
            <translation>删除轨迹线</translation>
        </message>
        <message>
            <source>Delete Path Planning</source>
            <translation>删除路径规划</translation>
        </message>
        <message>
            <source>Delete SprayWidthTrail</source>
            <translation>删除喷幅轨迹</translation>
        </message>
        <message>
            <source>Warning</source>
            <translation>警告</translation>
        </message>
        <message>
            <source>The maximum of the route points can be set up to 128!</source>
            <translation>航线最多可设置128个航点！</translation>
        </message>
        <message>
            <source>Creating a zone point failed, you have created 4 vertex coordinates.</source>
            <translation>创建区域点失败，已创建4个顶点坐标。</translation>
        </message>
        <message>
            <source>Only quadrilateral regional planning is allow, do path planning into the quadrilateral region!</source>
            <translation>只允许四边形区域规划，请在四边形区域内进行路径规划！</translation>
        </message>
        <message>
            <source>Confirm to clear the points on map?</source>
            <translation>确认清除地图上的点吗？</translation>
        </message>
    </context>
    <context>
        <name>VekGlobalWPSeting</name>
        <message>
            <source>SpraySpan</source>
            <translation>喷幅</translation>
        </message>
        <message>
            <source>Height</source>
            <translation>高度</translation>
        </message>
        <message>
            <source>Speed</source>
            <translation>速度</translation>
        </message>
        <message>
            <source>Delay</source>
            <translation>悬停</translation>
        </message>
        <message>
            <source>Spacing</source>
            <translation>间距</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
        <message>
            <source>GlobalSeting</source>
            <translation>全局设置</translation>
        </message>
    </context>
    <context>
        <name>VekInputVertexCoord</name>
        <message>
            <source>InputCoords</source>
            <translation>输入坐标</translation>
        </message>
        <message>
            <source>LAT</source>
            <translation>纬度</translation>
        </message>
        <message>
            <source>LON</source>
            <translation>经度</translation>
        </message>
        <message>
            <source>OK</source>
            <translation>确定</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>取消</translation>
        </message>
    </context>
    <context>
        <name>VekWPTask</name>
        <message>
            <source>WayPointTask</source>
            <translation>航点任务</translation>
        </message>
        <message>
            <source>Shutter</source>
            <translation>快门</translation>
        </message>
        <message>
            <source>Pitch</source>
            <translation>俯仰</translation>
        </message>
        <message>
            <source>Azimuth</source>
            <translation>方位</translation>
        </message>
        <message>
            <source>Device</source>
            <translation>设备</translation>
        </message>
    </context>
    <context>
        <name>VepSqlModel</name>
        <message>
            <source>Number</source>
            <translation>序号</translation>
        </message>
        <message>
            <source>Attribute</source>
            <translation>属性</translation>
        </message>
        <message>
            <source>Lon</source>
            <translation>经度</translation>
        </message>
        <message>
            <source>Lat</source>
            <translation>纬度</translation>
        </message>
        <message>
            <source>Height(m)</source>
            <translation>高度(m)</translation>
        </message>
        <message>
            <source>Head</source>
            <translation>航向</translation>
        </message>
        <message>
            <source>Velocity(m/s)</source>
            <translation>速度(m/s)</translation>
        </message>
        <message>
            <source>Delay(s)</source>
            <translation>悬停(s)</translation>
        </message>
        <message>
            <source>Task</source>
            <translation>任务</translation>
        </message>
    </context>
    <context>
        <name>WPIDDelegate</name>
        <message>
            <source>wpNormal</source>
            <translation>普通航点</translation>
        </message>
        <message>
            <source>wpHover</source>
            <translation>悬停航点</translation>
        </message>
        <message>
            <source>wpLand</source>
            <translation>降落航点</translation>
        </message>
    </context>
    <context>
        <name>WayPointSeting</name>
        <message>
            <source>WayPointSeting</source>
            <translation>航点设置</translation>
        </message>
        <message>
            <source>WayPointSetting</source>
            <translation>航点设置</translation>
        </message>
        <message>
            <source>Setting</source>
            <translation>设置</translation>
        </message>
        <message>
            <source>Save</source>
            <translation>保存</translation>
        </message>
        <message>
            <source>Upload</source>
            <translation>上传</translation>
        </message>
        <message>
            <source>Execute</source>
            <translation>执行</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>关闭</translation>
        </message>
        <message>
            <source>Information</source>
            <translation>提示</translation>
        </message>
        <message>
            <source>Device not connect!</source>
            <translation>设备未连接！</translation>
        </message>
        <message>
            <source>open</source>
            <translation>打开</translation>
        </message>
        <message>
            <source>Warning</source>
            <translation>警告</translation>
        </message>
        <message>
            <source>The mission could not be saved!</source>
            <translation>任务无法保存！</translation>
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
