// korva-start-history FOLDER: writes the benchmarks' long history (1,000
// conversations) into the app folder FOLDER, for recording a start over it.
#include "GeneratedHistory.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: korva-start-history FOLDER\n");
        return 2;
    }
    return korva::test::writeGeneratedHistory(QString::fromLocal8Bit(argv[1])) > 0 ? 0 : 1;
}
