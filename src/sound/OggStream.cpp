/*
 * Keeps one compressed track in memory and turns it into PCM on demand. reserve, copyPart and open
 * must run in that order: the first two fill mCopy, and open hands vorbisfile four callbacks that
 * read it through mPosition as if it were a file. After that, fill does the work: chunkFor picks a
 * size from the read position, decode runs ov_read across the end of the stream if need be, and
 * blendSeam joins the two sides. vorbisfile keeps the object's address as its data source, so the
 * object has to stay where it is while open.
 */
#include "sound/OggStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

OggStream::~OggStream() { close(); }

void OggStream::reserve(std::size_t size) {
  // An open decoder still reads from the copy, so it is closed before the copy is resized.
  close();
  mCopy.resize(size);
  mCopied = 0;
  mPosition = 0;
}

// source is the start of the whole file on every call, not the next part. A file of 150000 bytes
// takes three calls (65536, 65536, 18928), and the third returns true. An empty file returns true
// at once.
bool OggStream::copyPart(const char* source) {
  const std::size_t n = std::min<std::size_t>(copyBytes, mCopy.size() - mCopied);
  if (n > 0) {
    std::memcpy(mCopy.data() + mCopied, source + mCopied, n);
    mCopied += n;
  }
  return mCopied == mCopy.size();
}

int OggStream::open() {
  const ov_callbacks callbacks{readCallback, seekCallback, closeCallback, tellCallback};
  mPosition = 0;
  // On failure vorbisfile has already cleared mFile.
  const int result = ov_open_callbacks(this, &mFile, nullptr, 0, callbacks);
  // mOpened stays false here, so a later close does not clear mFile a second time.
  if (result != 0) {
    mCopy.clear();
    mCopy.shrink_to_fit();
    mCopied = 0;
    return result;
  }
  mOpened = true;
  const vorbis_info* info = ov_info(&mFile, -1);
  mRate = info ? static_cast<int>(std::clamp<long>(info->rate, 0, 1 << 30)) : 0;
  mChannels = info ? info->channels : 0;
  return 0;
}

int OggStream::openCopy(const void* data, std::size_t size) {
  reserve(size);
  while (!copyPart(static_cast<const char*>(data))) {
  }
  return open();
}

void OggStream::close() {
  // The decoder goes first because it refers to the copy through the callbacks. With mOpened
  // reset, a second close only clears fields that are already clear.
  if (mOpened) {
    ov_clear(&mFile);
    mOpened = false;
  }
  mRate = 0;
  mChannels = 0;
  mCopy.clear();
  mCopy.shrink_to_fit();
  mCopied = 0;
  mPosition = 0;
}

int OggStream::rate() const { return mRate; }

int OggStream::channels() const { return mChannels; }

// Frames times channels times 2 bytes a sample: 44100 stereo frames are 176400 bytes. The
// const_cast is there because vorbisfile takes non-const pointers even for queries.
long long OggStream::endBytes() const {
  if (!mOpened) {
    return -1;
  }
  const ogg_int64_t total = ov_pcm_total(const_cast<OggVorbis_File*>(&mFile), -1);
  return total < 0 ? -1 : static_cast<long long>(total) * mChannels * 2;
}

long long OggStream::positionBytes() const {
  if (!mOpened) {
    return -1;
  }
  const ogg_int64_t position = ov_pcm_tell(const_cast<OggVorbis_File*>(&mFile));
  return position < 0 ? -1 : static_cast<long long>(position) * mChannels * 2;
}

long long OggStream::sampleCount() const {
  if (!mOpened) {
    return -1;
  }
  const ogg_int64_t total = ov_pcm_total(const_cast<OggVorbis_File*>(&mFile), -1);
  return total < 0 ? -1 : static_cast<long long>(total);
}

double OggStream::length() const { return mOpened ? ov_time_total(const_cast<OggVorbis_File*>(&mFile), -1) : 0.0; }

double OggStream::time() const {
  // Not ov_time_tell: on a damaged stream whose position lies before every
  // link it reads before its table of links.
  const ogg_int64_t position = mOpened ? ov_pcm_tell(const_cast<OggVorbis_File*>(&mFile)) : -1;
  return position < 0 || mRate <= 0 ? 0.0 : static_cast<double>(position) / mRate;
}

long long OggStream::sampleOfTime(double seconds) const {
  const double sample = seconds * mRate;
  // Written as !(sample > 0) so that NaN gives 0 as well as negative times. The cap below keeps
  // llround within the range of long long.
  if (!mOpened || !(sample > 0)) {
    return 0;
  }
  return sample >= 9.0e18 ? static_cast<long long>(9.0e18) : std::llround(sample);
}

bool OggStream::seekSample(long long sample) { return mOpened && ov_pcm_seek(&mFile, sample) == 0; }

// At 22050 Hz mono, 0.0125 s is 551.25 bytes, truncated to 551 and then cut to 548. A multiple of
// 4 is a whole number of frames for both mono and stereo. NaN and negative values give 0.
int OggStream::crossBytesOf(double crossFade) const {
  // Truncated, never rounded: a table value read as a float just below a
  // whole byte count loses that byte (and then, to whole frames, 4).
  const double bytes = std::trunc(static_cast<double>(bytesPerSecond()) * crossFade);
  if (!(bytes > 0)) {
    return 0;
  }
  const int whole = bytes >= crossBytesMax ? crossBytesMax : static_cast<int>(bytes);
  return whole - whole % 4;
}

// With end 1000000 and cross 40000 the seam zone starts at 960000. From position 900000 the chunk
// is cut to 60000 bytes so that it stops there; the next is 80000 bytes, half from each side of
// the seam.
int OggStream::chunkFor(int freeBytes, int crossBytes) const {
  const long long end = endBytes();
  const long long position = positionBytes();
  if (end < 0 || position < 0) {
    return chunkBytes; // no length: read on to the end of the stream
  }
  if (position < end - crossBytes) {
    return static_cast<int>(std::min<long long>(chunkBytes, end - crossBytes - position));
  }
  if (crossBytes == 0) {
    return chunkBytes;
  }
  // The zone is decoded in one piece because the blend needs both sides in the same buffer. A full
  // blend takes crossBytes out again, so room is checked for one crossBytes, not two. 0 makes fill
  // wait without reporting damage.
  return freeBytes > crossBytes ? 2 * crossBytes : 0;
}

OggStream::Chunk OggStream::decode(int chunk, long long loopSample, unsigned char* buffer) {
  Chunk result;
  int section = 0;
  while (result.bytes < chunk) {
    const int want = std::min(readBytes, chunk - result.bytes);
    // Asks for little-endian, 2-byte, signed samples. ov_read may return fewer bytes than asked,
    // hence the loop.
    const long got = ov_read(&mFile, reinterpret_cast<char*>(buffer + result.bytes), want, 0, 2, 1, &section);
    if (got == 0) {
      // The end of the stream: the seam. A second end in one chunk stops it
      // (a loop shorter than the chunk continues at the next fill).
      if (result.seam >= 0) {
        break;
      }
      result.seam = result.bytes;
      if (!seekSample(loopSample)) {
        result.failed = true;
        break;
      }
      continue;
    }
    if (got < 0 || got > want) {
      result.failed = true;
      break;
    }
    result.bytes += static_cast<int>(got);
  }
  return result;
}

OggStream::Fill OggStream::fill(int freeBytes, int crossBytes, long long loopSample, unsigned char* buffer) {
  Fill result;
  if (!mOpened || freeBytes <= chunkBytes) {
    return result;
  }
  const int chunk = chunkFor(freeBytes, crossBytes);
  if (chunk <= 0) {
    return result;
  }
  const Chunk decoded = decode(chunk, loopSample, buffer);
  result.bytes = decoded.seam >= 0 ? blendSeam(buffer, decoded.bytes, decoded.seam, crossBytes) : decoded.bytes;
  // An error after some bytes still delivers those bytes; damage is reported only by a fill that
  // decodes nothing.
  result.damaged = decoded.bytes == 0;
  return result;
}

namespace {

int sampleAt(const unsigned char* p) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8)); }

void storeSample(unsigned char* p, int value) {
  const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  p[0] = static_cast<unsigned char>(bits & 0xff);
  p[1] = static_cast<unsigned char>(bits >> 8);
}

} // namespace

// With length 20, seam 8 and cross 8, k is 8: bytes 0-7 are blended with 8-15, bytes 16-19 move
// down to 8, and 12 is returned. Halfway through, 1000 before and 200 after give 500 + 100 = 600.
int OggStream::blendSeam(unsigned char* buffer, int length, int seam, int crossBytes) {
  if (seam < 0 || seam > length) {
    return length;
  }
  int k = std::min({crossBytes, seam, length - seam});
  // Keeps whole 16-bit samples.
  k -= k % 2;
  if (k <= 0) {
    return length;
  }
  const int n = k / 2;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    unsigned char* before = buffer + seam - k + 2 * i;
    const int after = sampleAt(buffer + seam + 2 * i);
    const int faded = static_cast<int>((1 - t) * sampleAt(before));
    storeSample(before, static_cast<int>(t * after + faded));
  }
  // memmove, since the ranges overlap when the tail is longer than k.
  std::memmove(buffer + seam, buffer + seam + k, static_cast<std::size_t>(length - seam - k));
  return length - k;
}

// Follows fread: counts whole items and returns 0 at the end of the copy. The subtraction relies
// on mPosition never passing the copy's size, which seekCallback keeps.
std::size_t OggStream::readCallback(void* destination, std::size_t size, std::size_t count, void* stream) {
  OggStream& self = *static_cast<OggStream*>(stream);
  if (size == 0) {
    return 0;
  }
  const std::size_t n = std::min(count, (self.mCopy.size() - self.mPosition) / size);
  if (n > 0) {
    std::memcpy(destination, self.mCopy.data() + self.mPosition, n * size);
    self.mPosition += n * size;
  }
  return n;
}

// An offset outside the copy fails but still moves to the nearer end: size 1000, position 400 and
// SEEK_CUR by 700 leave position 1000 and return -1.
int OggStream::seekCallback(void* stream, ogg_int64_t offset, int whence) {
  OggStream& self = *static_cast<OggStream*>(stream);
  const auto size = static_cast<long long>(self.mCopy.size());
  long long base;
  switch (whence) {
  case SEEK_SET:
    base = 0;
    break;
  case SEEK_CUR:
    base = static_cast<long long>(self.mPosition);
    break;
  case SEEK_END:
    base = size;
    break;
  default:
    return -1;
  }
  // Compared without adding, so that no offset overflows.
  if (offset > size - base) {
    self.mPosition = self.mCopy.size();
    return -1;
  }
  if (offset < -base) {
    self.mPosition = 0;
    return -1;
  }
  self.mPosition = static_cast<std::size_t>(base + offset);
  return 0;
}

long OggStream::tellCallback(void* stream) { return static_cast<long>(static_cast<OggStream*>(stream)->mPosition); }

// The copy belongs to the OggStream, so there is nothing to close.
int OggStream::closeCallback(void*) { return 0; }
