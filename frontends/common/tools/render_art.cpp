// render_art DRAWING.svg OUT.(ico|jpg|png): renders one of our drawings at build
// time. Icons are 48 pixels square on a clear ground; pictures keep the drawing's
// own size on white, since JPEG has no transparency.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: render_art DRAWING.svg OUT\n");
    return 2;
  }
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::fprintf(stderr, "render_art: %s is not a drawing\n", argv[1]);
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[2]);
  const bool icon = out.endsWith(".ico", Qt::CaseInsensitive);
  const QSize size = icon ? QSize(48, 48) : renderer.defaultSize();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(icon ? Qt::transparent : Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  painter.end();
  if (!image.save(out, nullptr, 92)) {
    std::fprintf(stderr, "render_art: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
