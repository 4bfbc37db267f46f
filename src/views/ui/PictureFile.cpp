/*
 * Encodes a picture in memory, as SVG when the file name ends in ".svg" in any case and as PNG
 * otherwise, then writes the bytes with SaveTextFile. An encoding failure sets its own message and
 * returns before the file is touched. The SVG takes the picture's size as both its size and its
 * view box, so one unit is one pixel.
 */
#include "views/ui/PictureFile.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include "shell/MessageLog.h"
#include "shell/ui/QtText.h"

bool WritePictureFile(const QImage& picture, const std::string& fileName, const QString& title,
                      std::string& error) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  bool ok = false;
  if (FromText(fileName).endsWith(".svg", Qt::CaseInsensitive)) {
    // A drawing at the picture's size that holds the picture.
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(picture.size());
    generator.setViewBox(QRect(QPoint(0, 0), picture.size()));
    generator.setTitle(title);
    QPainter painter;
    ok = painter.begin(&generator);
    if (ok) {
      painter.drawImage(0, 0, picture);
      ok = painter.end();
    }
  } else {
    ok = picture.save(&buffer, "PNG");
  }
  if (!ok) {
    error = "the picture could not be encoded";
    return false;
  }
  const QByteArray& bytes = buffer.data();
  return SaveTextFile(fileName, std::string(bytes.constData(), static_cast<size_t>(bytes.size())),
                      error);
}
