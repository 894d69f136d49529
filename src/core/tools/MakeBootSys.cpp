// Build step: joins the readable schema sources into the scrambled Boot.sys.
//   tavrix-bootsys OUTPUT SOURCE...
#include "core/Scramble.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT SOURCE...\n", argv[0]);
        return 2;
    }
    QByteArray script;
    // Sources are joined in argument order, each ended by a newline so one never runs into the
    // next; an unreadable source exits 1 before any output is written.
    for (int i = 2; i < argc; ++i) {
        QFile source(QString::fromLocal8Bit(argv[i]));
        if (!source.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        script += source.readAll();
        script += "\n";
    }
    // QSaveFile writes aside and renames on commit, so a failed write leaves an existing output as
    // it was.
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(tavrix::scrambleScript(script)) < 0 ||
        !out.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
