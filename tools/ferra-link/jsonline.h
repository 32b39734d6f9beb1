/*
 * Builds one compact JSON object as bytes. The constructor writes the "event" key, `num`, `flag`
 * and `str` append keys in call order with a comma after the first, and `toLine` adds the braces
 * and a line feed. Repeated keys are not merged.
 */
#pragma once

#include <QByteArray>
#include <QString>

// One JSON object on one line, keys in the order they are added (the console
// station's events read naturally with "event" first).
class JsonLine
{
public:
    explicit JsonLine(const char *event) { str("event", QString::fromLatin1(event)); }

    JsonLine &num(const char *key, qint64 value)
    {
        addKey(key);
        text += QByteArray::number(value);
        return *this;
    }
    JsonLine &flag(const char *key, bool value)
    {
        addKey(key);
        text += value ? "true" : "false";
        return *this;
    }
    JsonLine &str(const char *key, const QString &value)
    {
        addKey(key);
        text += quoted(value);
        return *this;
    }

    QByteArray toLine() const { return "{" + text + "}\n"; }

    static QByteArray quoted(const QString &value)
    {
        QByteArray out = "\"";
        for (const char c : value.toUtf8()) {
            const uchar u = uchar(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c == '\t') {
                out += "\\t";
            } else if (u < 0x20) {
                out += "\\u00" + QByteArray::number(u, 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
        return out + "\"";
    }

private:
    void addKey(const char *key)
    {
        if (!text.isEmpty())
            text += ',';
        text += quoted(QString::fromLatin1(key)) + ':';
    }

    QByteArray text;
};
