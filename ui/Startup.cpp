#include "ui/Startup.h"

#include <QApplication>
#include <cstdio>
#include <exception>

#include "ui/ErrorDisplay.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace {

constexpr int kStartUpFailed = 1;

// The main window and the splash are shown and the loop runs until the main window closes; the
// splash is deleted here only when it never got to remove itself.
int ShowWindowsAndRun(std::unique_ptr<TForm1> mainWindow) {
  Form1 = mainWindow.get();
  Form2 = new TForm2;
  Form1->show();
  const int status = QApplication::exec();
  delete Form2;
  Form2 = nullptr;
  Form1 = nullptr;
  return status;
}

}  // namespace

int RunProgram(const TMainWindowFactory& createMainWindow) {
  try {
    return ShowWindowsAndRun(createMainWindow());
  } catch (const std::exception& error) {
    delete Form2;
    Form2 = nullptr;
    Form1 = nullptr;
    std::fprintf(stderr, "%s\n", error.what());
    ShowException(error);
    return kStartUpFailed;
  }
}
