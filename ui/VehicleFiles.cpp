#include "VehicleFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include "Errors.h"
#include "VehicleFile.h"

namespace {

const QString kRecentKey = QStringLiteral("Pliki/Ostatnie");

QSettings UserSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, "TEBUS", "TEBUS");
}

std::string Local(const QString& text) {
  return text.toStdString();
}

[[noreturn]] void Refuse(const QString& path, const QString& reason) {
  throw tebus::EVehicleFileError(Local(path), 0, Local(reason));
}

}  // namespace

TVehicleFileContent ReadVehicleFileAt(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Refuse(path, file.errorString());
  // One byte more than allowed tells an oversized file from one of exactly the largest size.
  const QByteArray content = file.read(static_cast<qint64>(tebus::kMaxVehicleFileBytes) + 1);
  if (file.error() != QFileDevice::NoError) Refuse(path, file.errorString());
  if (static_cast<std::size_t>(content.size()) > tebus::kMaxVehicleFileBytes) {
    Refuse(path, QStringLiteral("plik większy niż %1 KiB, to nie jest plik pojazdu")
                     .arg(tebus::kMaxVehicleFileBytes / 1024));
  }
  TVehicleFileContent read{.bytes = content.toStdString(), .assignments = {}};
  read.assignments =
      tebus::ParseVehicleFile(read.bytes, Local(path), tebus::TItemIndexCheck::InList);
  return read;
}

void WriteWholeFileAt(const QString& path, const std::string& text) {
  QSaveFile file(path);
  const auto fail = [&] {
    const QString reason = file.errorString();
    file.cancelWriting();
    throw tebus::Exception("Nie można zapisać pliku " + Local(path) + ": " + Local(reason));
  };
  // Unbuffered, so that a short write (a full disk, a file size limit) is seen here: a buffered
  // QSaveFile takes the part written for the whole and commits a cut file. The write of the rest
  // then fails with the system's reason.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail();
  qint64 done = 0;
  const auto size = static_cast<qint64>(text.size());
  while (done < size) {
    const qint64 written = file.write(text.data() + done, size - done);
    if (written <= 0) fail();
    done += written;
  }
  if (!file.commit()) fail();
}

QStringList RecentVehicleFiles() {
  QStringList files = UserSettings().value(kRecentKey).toStringList();
  files.removeAll(QString());
  while (files.size() > kRecentFileCount) files.removeLast();
  return files;
}

// The settings are a convenience: a failure to keep the list is not worth an error box.
void RememberVehicleFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList files = RecentVehicleFiles();
  files.removeAll(absolute);
  files.prepend(absolute);
  while (files.size() > kRecentFileCount) files.removeLast();
  QSettings settings = UserSettings();
  settings.setValue(kRecentKey, files);
}
