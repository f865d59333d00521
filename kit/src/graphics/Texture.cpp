// Textures: the file loader's thread reads and decodes the TGA; the main
// thread uploads the decoded surface the first time the texture is polled.
#include "GameLib/Graphics/Texture.h"
#include "graphics/Device.h"
#include "graphics/TgaImage.h"
#include "internal/FileIOManager.h"
#include "GameLib/GameLib.h"

namespace GameLib::Graphics {

// A handle means something only to the device that made it. After an uninstall or a new install
// the generation differs, and the same number could name another texture there.
Texture::Impl::~Impl() {
  if (handle != 0 && generation == Device::generation() && Device::backend()) {
    Device::backend()->destroyTexture(handle);
  }
}

// Takes the load one step on when it can: a failure is reported once and remembered, a decoded
// image is uploaded. True comes only from the call that uploads; poll() answers later calls from
// the uploaded flag.
bool Texture::Impl::pollLoad() {
  if (failed || !load) {
    return false;
  }
  // Acquire pairs with the loader's release store: once DECODED or FAILED is seen here, the
  // pixels, sizes and error text written before it are visible too.
  const int status = load->status.load(std::memory_order_acquire);
  if (status == TextureLoad::LOADING) {
    // The loader finishes a request without running the decoder when it is
    // cancelled or the file could not be read.
    if (file && file.isFinished() && file.isError()) {
      load->error = "the file could not be read";
      load->status.store(TextureLoad::FAILED, std::memory_order_release);
    } else {
      return false;
    }
  }
  // Read again, because the branch above may just have turned LOADING into FAILED.
  if (load->status.load(std::memory_order_acquire) == TextureLoad::FAILED) {
    failed = true;
    file.release();
    if (!failureReported) {
      failureReported = true;
      GameLib::cout << "Texture : can't decode " << fileName << " (" << load->error << ")" << GameLib::endl;
    }
    return false;
  }
  Backend* backend = Device::backend();
  if (!backend) {
    return false; // decoded; uploaded once a device exists
  }
  handle = backend->createTexture(load->surfaceWidth, load->surfaceHeight, load->pixels.data());
  generation = Device::generation();
  uploaded = true;
  file.release();
  // Swapping with an empty vector gives the memory back, which clear() need not do. The sizes stay
  // in the record for width() and height().
  std::vector<std::uint8_t>().swap(load->pixels);
  return true;
}

// Gives 0 while loading, after a failure, and when the upload went to an earlier device.
unsigned Texture::Impl::deviceHandle() {
  if (!poll() || generation != Device::generation()) {
    return 0;
  }
  return handle;
}

Texture Texture::create(const char* fileName) {
  STRONG_ASSERT(fileName != nullptr && fileName[0] != '\0');
  auto impl = Device::makeImpl<Impl>();
  impl->serial = Device::nextSerial();
  impl->fileName = fileName;
  impl->load = std::make_shared<TextureLoad>();
  // The lambda holds its own reference, so the record stays alive for the loader even if the last
  // Texture handle goes first.
  std::shared_ptr<TextureLoad> load = impl->load;
  // Runs on the loader thread; touches only the load record.
  impl->file = Internal::createDecodedInFile(fileName, [load](const char* data, std::size_t size) {
    DecodedImage image;
    std::string error;
    if (decodeTga(reinterpret_cast<const std::uint8_t*>(data), size, image, error)) {
      load->imageWidth = image.imageWidth;
      load->imageHeight = image.imageHeight;
      load->surfaceWidth = image.surfaceWidth;
      load->surfaceHeight = image.surfaceHeight;
      load->pixels = std::move(image.rgba);
      load->status.store(TextureLoad::DECODED, std::memory_order_release);
    } else {
      load->error = error;
      load->status.store(TextureLoad::FAILED, std::memory_order_release);
    }
  });
  return TextureAccess::make(std::move(impl));
}

bool Texture::isReady() const { return mImpl && mImpl->poll(); }

bool Texture::isError() const {
  if (!mImpl) {
    return false;
  }
  mImpl->poll();
  return mImpl->failed;
}

namespace {
// Sizes are known from DECODED on, even without a device. This does not poll, so asking for a size
// never starts an upload.
bool decoded(const std::shared_ptr<Texture::Impl>& impl) {
  return impl && impl->load &&
         (impl->uploaded || impl->load->status.load(std::memory_order_acquire) == TextureLoad::DECODED);
}
} // namespace

// For a file, the surface is the image rounded up to powers of two: a 100 x 60 image gives width
// 128 and height 64, while imageWidth and imageHeight stay 100 and 60.
int Texture::width() const { return decoded(mImpl) ? mImpl->load->surfaceWidth : 0; }
int Texture::height() const { return decoded(mImpl) ? mImpl->load->surfaceHeight : 0; }
int Texture::imageWidth() const { return decoded(mImpl) ? mImpl->load->imageWidth : 0; }
int Texture::imageHeight() const { return decoded(mImpl) ? mImpl->load->imageHeight : 0; }
unsigned Texture::serial() const { return mImpl ? mImpl->serial : 0; }
void Texture::release() { mImpl.reset(); }

Texture createTextureFromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  STRONG_ASSERT(width >= 1 && height >= 1 && rgba.size() == static_cast<std::size_t>(width) * height * 4);
  auto impl = Device::makeImpl<Texture::Impl>();
  impl->serial = Device::nextSerial();
  impl->fileName = "(internal)";
  impl->load = std::make_shared<TextureLoad>();
  impl->load->imageWidth = impl->load->surfaceWidth = width;
  impl->load->imageHeight = impl->load->surfaceHeight = height;
  impl->load->pixels = std::move(rgba);
  // Starts as DECODED with no file behind it, so the first poll uploads it by the same path as a
  // loaded texture.
  impl->load->status.store(TextureLoad::DECODED, std::memory_order_release);
  return TextureAccess::make(std::move(impl));
}

void updateTexturePixels(Texture& texture, const std::vector<std::uint8_t>& rgba) {
  Texture::Impl* impl = TextureAccess::impl(texture);
  STRONG_ASSERT(impl != nullptr && impl->load);
  TextureLoad& load = *impl->load;
  STRONG_ASSERT(rgba.size() == static_cast<std::size_t>(load.surfaceWidth) * load.surfaceHeight * 4);
  // A texture living on the current device is overwritten in place and keeps its handle. Otherwise
  // the new pixels replace the stored ones, the old handle is forgotten, and poll() uploads now or
  // once a device exists.
  if (impl->uploaded && impl->generation == Device::generation() && Device::backend()) {
    Device::backend()->updateTexture(impl->handle, load.surfaceWidth, load.surfaceHeight, rgba.data());
  } else {
    impl->uploaded = false;
    impl->handle = 0;
    load.pixels = rgba;
    impl->poll();
  }
}

} // namespace GameLib::Graphics
