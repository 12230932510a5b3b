#include "ui/Application.h"

#include <QIcon>

#include "ui/ErrorDisplay.h"
#include "ui/HandlerErrors.h"
#include "ui/RegionalSettings.h"

// The icon is compiled into the static library with the rest of the window; a static library's
// resources have to be registered by name.
static void RegisterResources() {
  Q_INIT_RESOURCE(tebus);
}

// The interface is Polish, so Qt's own texts are too: the edit fields' context menus ("Cofnij",
// "Kopiuj", "Wklej"), the standard buttons of message boxes and dialogs. Without the translation
// files they stay in English and nothing else changes.
static void InstallPolishQtTexts(QApplication& application, QTranslator& texts,
                                 const QString& folder) {
  if (texts.load(QLocale(QLocale::Polish, QLocale::Poland), "qtbase", "_", folder)) {
    application.installTranslator(&texts);
  }
}

TApplication::TApplication(int& argc, char** argv, const QString& qtTranslations)
    : QApplication(argc, argv) {
  RegisterResources();
  InstallPolishQtTexts(*this, qtTexts_, qtTranslations);
  setApplicationName("TEBUS");
  setApplicationVersion(TEBUS_VERSION);
  setWindowIcon(QIcon(":/tebus.svg"));
  setFont(WindowFont());
  AdoptRegionalDecimalMark();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  try {
    handled = QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    // Only reached by a handler that forgot RunHandler; show the error rather than end.
    ShowException(error);
  }
  ShowHandlerError();
  return handled;
}

bool TApplication::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) RegionalSettingsChanged();
  return QApplication::event(event);
}

QFont WindowFont() {
  QFont font("DejaVu Sans");
  font.setStyleHint(QFont::SansSerif);
  font.setStretch(QFont::SemiCondensed);
  font.setPixelSize(11);
  return font;
}
