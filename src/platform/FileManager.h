#pragma once

#include <QString>
#include <QStringList>

// The desktop's file manager.
namespace FileManager {

// Shows the files selected ("org.freedesktop.FileManager1" ShowItems); opens
// the folder of the first when all are gone or no file manager is registered.
void reveal(const QStringList &paths);
void reveal(const QString &path);

}  // namespace FileManager
