// TEBUS: the desktop program. Shows the splash, then the main window, until that is closed.

#include <memory>

#include "Application.h"
#include "ErrorDisplay.h"
#include "Errors.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  std::unique_ptr<TForm1> mainWindow;
  try {
    mainWindow = std::make_unique<TForm1>();
    Form1 = mainWindow.get();
    Form2 = new TForm2;
    Form1->show();
    application.exec();
  } catch (const tebus::Exception& error) {
    ShowException(error);
  }
  delete Form2;  // only when the splash never got to remove itself
  Form2 = nullptr;
  Form1 = nullptr;
  return 0;
}
