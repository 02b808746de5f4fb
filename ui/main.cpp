// Start-up: the command line read before anything else, the toolkit's own settings kept for
// this run only, the application object, the three windows in their order, and the message
// loop. Once the window is up, the program ends with exit code 0 whatever happens.

#include "CommandLine.h"
#include "FailureReport.h"
#include "Pagequill.h"
#include "PagequillApplication.h"
#include "RunOnlyToolkitSettings.h"
#include "Unit1.h"
#include "Unit2.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// The command line's answer when it asks for no window: the usage or the version on standard
// output, or a refusal on standard error; returns the exit code that goes with it.
int answerWithoutWindow(const CommandLine& commandLine) {
    if (commandLine.action == CommandLine::Action::Refuse) {
        std::fprintf(stderr, "%s\n%s", commandLine.error.constData(), usageText().constData());
        return 2;
    }
    const QByteArray answer =
        commandLine.action == CommandLine::Action::ShowHelp ? usageText() : versionText();
    std::fputs(answer.constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The arguments handed to Qt: the toolkit's own from the command line, and for root the switch
// that lets the browser engine start without its sandbox, which refuses to run as root.
std::vector<char*> qtArguments(std::vector<QByteArray>& toolkitArguments) {
    std::vector<char*> arguments;
    for (QByteArray& argument : toolkitArguments)
        arguments.push_back(argument.data());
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
    CommandLine commandLine = parseCommandLine(std::vector<QByteArray>(argv, argv + argc));
    if (commandLine.action != CommandLine::Action::Run)
        return answerWithoutWindow(commandLine);
    const QByteArray documentPath = commandLine.document;
    std::vector<char*> arguments = qtArguments(commandLine.toolkitArguments);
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
