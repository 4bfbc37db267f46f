#pragma once

#include <QImage>
#include <QString>
#include <string>

/// Writes `picture` as PNG or, for a name ending in ".svg", as an SVG drawing titled `title`,
/// through a temporary file so that a failed save leaves an older file whole. False with the
/// system's reason in `error`.
bool WritePictureFile(const QImage& picture, const std::string& fileName, const QString& title,
                      std::string& error);
