/*
 * Parses the command line into LaunchOptions in one pass, taking the next argument as the value of
 * each option that needs one; usage() gives the line printed beside a parse error.
 */
#include "app/launchoptions.h"

// Starts again from the defaults, so a second call forgets the first; on failure, the fields
// parsed before the bad option stay set.
bool LaunchOptions::parse(const QStringList &arguments, QString *error)
{
    *this = LaunchOptions();
    // arguments[0] is the program itself.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == "--simulate") {
            simulate = true;
            continue;
        }
        if (arg != "--port" && arg != "--tile-server" && arg != "--data-server") {
            *error = QString("unknown option: %1").arg(arg);
            return false;
        }
        if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
            *error = QString("%1 needs a value").arg(arg);
            return false;
        }
        const QString value = arguments.at(++i);
        // A repeated --port adds each value in turn, while a repeated --tile-server or
        // --data-server keeps only the last.
        if (arg == "--port")
            ports << value;
        else if (arg == "--tile-server")
            tileServer = value;
        else
            dataServer = value;
    }
    return true;
}

QString LaunchOptions::usage()
{
    return "usage: Ferra [--port DEVICE]... [--tile-server URL] [--data-server ADDRESS] [--simulate]";
}
