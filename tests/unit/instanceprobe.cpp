// A stand-in for the program's start that the instance lock tests run as
// separate processes: it takes the lock in the folder and under the key it is
// given (asking a holder for as many milliseconds as a third argument says,
// else as long as the program does), says on stdout where it stands, and then either answers
// requests until it is killed or asks the holder to come forward and ends. A holder on whose
// socket nothing listens ("unsent") leaves it where the program would be: holding the lock it
// took over, or unguarded. One that listens but does not take the request ("untaken") ends it
// with exit code 1, as the program ends.

#include "instance/instanceguard.h"
#include "instance/instancelock.h"
#include "instance/localserver.h"
#include "probeline.h"

#include <QCoreApplication>
#include <QTextStream>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr std::chrono::milliseconds kPatience{3000};
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return 2;
    const std::chrono::milliseconds patience =
        argc == 4 ? std::chrono::milliseconds(std::atoi(argv[3])) : kPatience;
    InstanceLock lock(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (lock.standing() == InstanceLock::Standing::Another) {
        say("another");
        switch (lock.askOrTakeOver(InstanceRequest::ComeForward, patience)) {
        case InstanceLock::Asked::Taken:
            say("sent");
            return 0;
        case InstanceLock::Asked::NotTaken:
            say("untaken");
            return 1;
        case InstanceLock::Asked::NoListener:
            say("unsent");
            break;
        }
    }
    switch (lock.standing()) {
    case InstanceLock::Standing::Another:
        return 4; // never left so by askOrTakeOver()
    case InstanceLock::Standing::Unguarded:
        say("unguarded");
        return 0;
    case InstanceLock::Standing::Only:
        break;
    }
    if (!lock.server())
        return 3;
    InstanceGuard guard(nullptr);
    QObject::connect(&guard, &InstanceGuard::answered, [] { say("come-forward"); });
    guard.serve(lock.server());
    say("only");
    return app.exec();
}
