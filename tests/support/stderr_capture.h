#pragma once

#include <QString>

#include <cstdio>
#include <unistd.h>

namespace qvo::test {

// Sends everything written to standard error, by this process or its libraries, to a temporary
// file while the capture lives, so a test can read the diagnostic lines back.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        std::fclose(m_file);
    }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Everything captured so far.
    QString text() const
    {
        std::fflush(stderr);
        QByteArray bytes;
        std::rewind(m_file);
        char chunk[4096];
        while (const size_t n = std::fread(chunk, 1, sizeof chunk, m_file))
            bytes.append(chunk, qsizetype(n));
        return QString::fromUtf8(bytes);
    }

private:
    std::FILE *m_file = std::tmpfile();
    int m_saved = -1;
};

} // namespace qvo::test
