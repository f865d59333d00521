#ifndef QM_SOUND_OGGSTREAM_H
#define QM_SOUND_OGGSTREAM_H

// The decoder of one music track: vorbisfile over an in-memory copy of the
// .ogg file, producing 16-bit signed little-endian PCM for a streaming
// player's ring, looped at the track's loop point.
//
// Each fill decodes at most one chunk: 64 KiB while the read position is
// before the seam zone (the last `cross` bytes of the track), stopping at
// the zone's start; inside the zone, 2 × cross bytes, across the end of the
// stream and, after a seek to the loop point, on from there. The k bytes
// before the seam are blended linearly into the k bytes after it
// (k = min(cross, bytes before, bytes after)), and those k bytes after the
// seam are dropped, so the loop continues from loop point + k. With cross
// 0 the track seeks to its loop point at the end without a blend.
//
// Bytes from outside are never trusted: the memory callbacks clamp every
// read and seek to the copy, a chunk ends at a decoding error, at a failed
// seek and at a second end of the stream, and a fill that was due bytes but
// got none reports the stream as damaged. Nothing here blocks or waits.

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <vector>

class OggStream {
public:
  static constexpr int ringBytes = 0x40000;     // the streaming player's ring, and the decode buffer
  static constexpr int chunkBytes = 65536;      // most bytes of a chunk before the seam zone
  static constexpr int readBytes = 4096;        // most bytes one ov_read is asked for
  static constexpr int copyBytes = 65536;       // most bytes copyPart takes at once
  static constexpr int crossBytesMax = 0x20000; // 2 × cross fits the decode buffer

  OggStream() = default;
  ~OggStream();
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  // Making the copy: reserve the file's size, then copyPart until it
  // reports the whole file copied, then open.
  void reserve(std::size_t size);
  // Copies the next copyBytes (at most) of the file at source; true once
  // every byte is copied.
  bool copyPart(const char* source);
  // ov_open_callbacks over the copy. On failure the copy is freed and the
  // vorbisfile code is returned (0 on success).
  int open();
  // The three steps at once (tools, tests).
  int openCopy(const void* data, std::size_t size);
  // Frees the decoder and the copy.
  void close();

  bool isOpen() const { return mOpened; }
  // Of the first logical stream; 0 when not open.
  int rate() const;
  int channels() const;
  // Bytes of one second of PCM (rate × channels × 2).
  int bytesPerSecond() const { return rate() * channels() * 2; }
  // Sample frames of the whole track; -1 when unknown.
  long long sampleCount() const;
  // The whole track and the read position in PCM bytes; -1 when unknown.
  long long endBytes() const;
  long long positionBytes() const;
  // Seconds: the track's length and the decoder's position (the sample
  // position at the first stream's rate; 0 when not open).
  double length() const;
  double time() const;
  // The sample frame nearest to a time in seconds (0 when not open).
  long long sampleOfTime(double seconds) const;
  // Seeks the decoder to a sample frame; false when vorbisfile refuses.
  bool seekSample(long long sample);

  // The seam blend of crossFade seconds in bytes: truncated to whole bytes,
  // then down to a multiple of 4, between 0 and crossBytesMax.
  int crossBytesOf(double crossFade) const;

  struct Fill {
    int bytes = 0;        // bytes for the ring, at the start of the buffer
    bool damaged = false; // bytes were due but none could be decoded
  };
  // One fill for a ring with freeBytes free: nothing unless more than
  // chunkBytes are free; else one chunk (see the top) decoded into buffer,
  // which holds ringBytes.
  Fill fill(int freeBytes, int crossBytes, long long loopSample, unsigned char* buffer);

  // The blend at a seam `seam` bytes into a buffer of `length` bytes
  // (described at the top); returns the length that remains.
  static int blendSeam(unsigned char* buffer, int length, int seam, int crossBytes);

  // The memory callbacks of vorbisfile over the copy.
  static std::size_t readCallback(void* destination, std::size_t size, std::size_t count, void* stream);
  static int seekCallback(void* stream, ogg_int64_t offset, int whence);
  static long tellCallback(void* stream);
  static int closeCallback(void* stream);

private:
  struct Chunk {
    int bytes = 0;
    int seam = -1; // offset of the end of the stream in the chunk, -1 when not reached
    bool failed = false;
  };
  int chunkFor(int freeBytes, int crossBytes) const;
  Chunk decode(int chunk, long long loopSample, unsigned char* buffer);

  OggVorbis_File mFile{};
  bool mOpened = false;
  int mRate = 0;
  int mChannels = 0;
  std::vector<unsigned char> mCopy;
  std::size_t mCopied = 0;
  std::size_t mPosition = 0;
};

#endif
