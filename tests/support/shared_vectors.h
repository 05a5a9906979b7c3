#pragma once

#include "protocol/json.h"

#include <QFile>
#include <QString>

namespace qvo::test {

// Reads one file of cases from tests/vectors/ (a test including this defines QVO_VECTOR_DIR),
// which the web page's tests replay too, so the app and the page are held to the same answers.
// A file that cannot be read or parsed stops the test. Keep the result in a local before walking
// it: a range-for over a member of the returned temporary would outlive it.
inline Json sharedVectors(const QString &relativePath)
{
    QFile file(QStringLiteral(QVO_VECTOR_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return parseJson(file.readAll().toStdString(), "Invalid shared vectors");
}

} // namespace qvo::test
