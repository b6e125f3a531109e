#include "platform/qt/png_file.h"

#include <QImage>
#include <QString>

namespace tovrik {

bool savePng(const PixelImage& image, const std::string& path) {
  if (image.width() <= 0 || image.height() <= 0) return false;
  // 0xFFRRGGBB words are exactly QImage's RGB32 layout; wrap them without copying.
  const QImage view(reinterpret_cast<const uchar*>(image.data()), image.width(), image.height(),
                    static_cast<qsizetype>(image.width()) * 4, QImage::Format_RGB32);
  return view.save(QString::fromStdString(path), "PNG");
}

}  // namespace tovrik
