#pragma once

#include <QString>

// The desktop's file manager.
namespace FileManager {

// Shows the file selected ("org.freedesktop.FileManager1" ShowItems); opens
// its folder when the file is gone or no file manager answers.
void reveal(const QString &path);

}  // namespace FileManager
