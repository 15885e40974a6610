// The PCX picture format for Qt's image readers (QImageReader, QImage::load): read only.
#include <QIODevice>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QVariant>

#include "imageformats/pcx/pcxdecoder.h"

namespace {

// Reads one picture from its device. The format test and the size only peek, so they leave the
// device's position alone; read() consumes it.
class PcxHandler : public QImageIOHandler {
 public:
  // Static so that the plugin can test a device before any handler exists.
  static bool canRead(QIODevice* device) {
    return device && device->isReadable() && lwb::pcx::LooksLikePcx(device->peek(lwb::pcx::kHeaderBytes));
  }

  bool canRead() const override {
    if (!canRead(device())) return false;
    setFormat("pcx");
    return true;
  }

  bool read(QImage* image) override {
    // The whole file: the palette of an 8-bit picture is at its end.
    const QImage picture = lwb::pcx::Decode(device()->readAll());
    if (picture.isNull()) return false;
    *image = picture;
    return true;
  }

  bool supportsOption(ImageOption option) const override { return option == Size; }

  // The header alone gives the size, so it is known without decoding any pixels.
  QVariant option(ImageOption option) const override {
    if (option != Size || !device()) return QVariant();
    const std::optional<lwb::pcx::Header> header = lwb::pcx::ReadHeader(device()->peek(lwb::pcx::kHeaderBytes));
    return header ? QVariant(header->size) : QVariant();
  }
};

}  // namespace

class PcxPlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "pcx.json")

 public:
  // A format named "pcx" is accepted without looking at the device, another name is declined, and
  // only without a name do the bytes decide.
  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
    if (format == "pcx") return CanRead;
    if (!format.isEmpty()) return {};
    return PcxHandler::canRead(device) ? CanRead : Capabilities();
  }

  // The caller owns the new handler.
  QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
    auto* handler = new PcxHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
  }
};

#include "pcxplugin.moc"
