#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace zentavo::testing {

// |lines| in UTF-8, each ended by CR LF, as the settings file holds them.
inline QByteArray crLfLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8() + "\r\n";
    }
    return bytes;
}

// The bytes of the file at |path|; empty when it cannot be read.
inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace zentavo::testing
