// TEBUS: the desktop program. Shows the splash, then the main window, until that is closed.
// `tebus FILE` opens the vehicle file FILE.

#include <QCoreApplication>
#include <QStringList>

#include "ui/Application.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  return RunProgram([] {
    auto form = std::make_unique<TForm1>();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) form->OpenAtStart(arguments[1]);
    return form;
  });
}
