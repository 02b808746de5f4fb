// Start-up: the toolkit's own settings kept for this run only, the application object, the three
// windows in their order, and the message loop. The program ends with exit code 0 whatever
// happens.

#include "FailureReport.h"
#include "Pagequill.h"
#include "PagequillApplication.h"
#include "RunOnlyToolkitSettings.h"
#include "Unit1.h"
#include "Unit2.h"

#include <unistd.h>

#include <vector>

namespace {

// The arguments handed to Qt: the program's own, and for root the switch that lets the browser
// engine start without its sandbox, which refuses to run as root.
std::vector<char*> qtArguments(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    if (geteuid() == 0) {
        static char engineArguments[] = "--webEngineArgs";
        static char noSandbox[] = "--no-sandbox";
        arguments.push_back(engineArguments);
        arguments.push_back(noSandbox);
    }
    arguments.push_back(nullptr);
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    const QByteArray documentPath = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    std::vector<char*> arguments = qtArguments(argc, argv);
    int qtArgc = static_cast<int>(arguments.size()) - 1;
    const RunOnlyToolkitSettings toolkitSettings;
    PagequillApplication application(qtArgc, arguments.data());
    try {
        TForm1 form1;
        form1.setDocumentArgument(documentPath);
        TAboutQualmoor aboutQualmoor(&form1);
        TForm2 form2(&form1);
        form1.setDialogs(&aboutQualmoor, &form2);
        form1.centreOnDesktop();
        form1.show();
        application.exec();
    } catch (...) {
        reportCurrentException();
    }
    return 0;
}
