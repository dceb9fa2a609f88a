// Claims the single instance over FOLDER and says "primary" or "secondary".
// With "stay", a primary keeps running, saying "activated" whenever a later
// launch asks it to come forward, until it is killed.
// Usage: single_instance_probe FOLDER [stay]

#include "platform/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    korva::platform::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    const bool primary = instance.claim();
    std::printf(primary ? "primary\n" : "secondary\n");
    std::fflush(stdout);
    if (!primary || argc < 3)
        return 0;
    QObject::connect(&instance, &korva::platform::SingleInstance::activationRequested, [] {
        std::printf("activated\n");
        std::fflush(stdout);
    });
    return app.exec();
}
