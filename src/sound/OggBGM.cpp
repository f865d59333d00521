#include "sound/OggBGM.h"

#include "sound/OggStream.h"
#include "sound/SoundEffect.h"

#include "GameLib/FileIO/InFile.h"
#include "GameLib/GameLib.h"
#include "GameLib/Sound/Player.h"
#include "GameLib/Threading/Event.h"
#include "GameLib/Threading/Mutex.h"
#include "GameLib/Threading/Thread.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr int fadeMilliseconds = 1000;
constexpr int ringBytes = OggStream::ringBytes;
// How often the job looks at a file that is loading or a fade.
constexpr int pollMilliseconds = 1;

using Wait = OggBGM::Wait;

long long steadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The sooner of two waits.
Wait sooner(Wait a, Wait b) { return static_cast<int>(a) < static_cast<int>(b) ? a : b; }

struct Locker {
  explicit Locker(const GameLib::Threading::Mutex& m) : mutex(m) { mutex.lock(); }
  ~Locker() { mutex.unlock(); }
  Locker(const Locker&) = delete;
  Locker& operator=(const Locker&) = delete;
  const GameLib::Threading::Mutex& mutex;
};

// One track of the job: requested → loading → copying → prepared → sounding
// → fading → faded (entry null), or failed (silent) from any of the first.
class Member {
public:
  // wake: the job's event, which the player's notice sets when the ring has
  // room again.
  Member(const BGMEntry* entry, const MyString& tablePath, const OggBGM::Clock& clock,
         const GameLib::Threading::Event& wake)
    : mEntry(entry), mTablePath(tablePath), mClock(clock), mWake(wake) {}
  ~Member() { stopPlayer(); }
  Member(const Member&) = delete;
  Member& operator=(const Member&) = delete;

  const BGMEntry* entry() const { return mEntry; }
  bool isStarted() const { return mStarted; }
  bool isFailed() const { return mFailed; }
  bool isFading() const { return mFadeActive; }
  double time() const { return mStream.isOpen() ? mStream.time() : 0.0; }

  void startFade(long long milliseconds) {
    if (!mFadeActive) {
      mFadeActive = true;
      mFadeStart = milliseconds;
    }
  }

  // One step of loading; true once the track can play.
  bool prepare() {
    if (!mEntry || mFailed) {
      return false;
    }
    if (mPrepared) {
      return true;
    }
    if (!mFileRequested) {
      mFile = GameLib::FileIO::InFile::createOptional(mEntry->path.c_str());
      mFileRequested = true;
      return false;
    }
    if (!mFileLoaded) {
      if (!mFile.isFinished()) {
        return false;
      }
      if (mFile.isError()) {
        fail("cannot be read");
        return false;
      }
      mFileLoaded = true;
      mStream.reserve(static_cast<std::size_t>(mFile.size()));
      return false;
    }
    if (!mStream.copyPart(mFile.data())) {
      return false;
    }
    mFile.release();
    const int opened = mStream.open();
    if (opened != 0) {
      fail(("is not an Ogg Vorbis stream (vorbisfile " + std::to_string(opened) + ")").c_str());
      return false;
    }
    // The kit plays 1 or 2 channels at up to 384 kHz.
    if (mStream.channels() < 1 || mStream.channels() > 2 || mStream.rate() < 1 || mStream.rate() > 384000) {
      fail(("has " + std::to_string(mStream.channels()) + " channels at " + std::to_string(mStream.rate()) +
            " Hz, which the player cannot play")
               .c_str());
      return false;
    }
    const long long samples = mStream.sampleCount();
    if (samples <= 0) {
      fail("holds no samples");
      return false;
    }
    mLoopSample = mStream.sampleOfTime(mEntry->loop);
    if (!(mEntry->loop >= 0) || mLoopSample >= samples) {
      std::ostringstream message;
      if (mEntry->loopOrigin.empty()) {
        message << mTablePath << ", track \"" << mEntry->name << "\"";
      } else {
        message << mEntry->loopOrigin;
      }
      message << ": loop " << mEntry->loop << " s is outside its track " << mEntry->path << " (" << mStream.length()
              << " s)";
      HALT(message.str().c_str());
    }
    mCrossBytes = mStream.crossBytesOf(mEntry->crossFade);
    mPlayer = GameLib::Sound::Player::createStreaming(16, ringBytes, mStream.rate(), mStream.channels());
    mPrepared = true;
    return false;
  }

  // What loading needs next: the job looks again at a file that is loading,
  // copies and opens at once, and has nothing to do once the track is
  // prepared (it waits for its turn) or has failed.
  Wait loadWait() const {
    if (!mEntry || mFailed || mPrepared) {
      return Wait::request;
    }
    return mFileRequested && !mFileLoaded ? Wait::poll : Wait::none;
  }

  // What the first track of the job needs next, after its update.
  Wait playWait() const {
    if (!mEntry) {
      return Wait::none; // faded out: removed at the next update
    }
    if (mFailed || !mPrepared) {
      return loadWait();
    }
    if (!mStarted) {
      return Wait::none;
    }
    return mFadeActive ? Wait::poll : mRingWait;
  }

  // One step of playing at the master volume (prepared tracks only).
  void update(float volume, unsigned char* buffer) {
    if (!mStarted) {
      start(volume, buffer);
      return;
    }
    if (mFadeActive) {
      const float value = 1.f - static_cast<float>(mClock() - mFadeStart) / fadeMilliseconds;
      if (value < 0.f) {
        // Faded out: removed at the next update.
        mEntry = nullptr;
        stopPlayer();
        mStream.close();
        return;
      }
      volume *= value;
    }
    setVolume(volume);
    fill(buffer);
  }

private:
  void start(float volume, unsigned char* buffer) {
    mStarted = true;
    if (!mStream.seekSample(0)) {
      fail("cannot be decoded");
      return;
    }
    mWritePosition = 0;
    mWritten = 0;
    mPlayed = 0;
    mLastCursor = mPlayer.position();
    setVolume(volume);
    fill(buffer);
    if (!mFailed) {
      mPlayer.play();
    }
  }

  void setVolume(float volume) { mPlayer.setVolume(attenuationOf(mEntry->volume * volume)); }

  void fill(unsigned char* buffer) {
    const int free = freeBytes();
    const OggStream::Fill filled = mStream.fill(free, mCrossBytes, mLoopSample, buffer);
    if (filled.damaged) {
      fail("cannot be decoded further");
      return;
    }
    const unsigned char* bytes = buffer;
    int left = filled.bytes;
    int written = 0;
    while (left > 0) {
      const int n = std::min(left, ringBytes - mWritePosition);
      // Bytes the kit refuses are dropped.
      if (mPlayer.write(mWritePosition, bytes, n)) {
        mWritePosition = (mWritePosition + n) % ringBytes;
        mWritten += n;
        written += n;
      }
      bytes += n;
      left -= n;
    }
    const int room = free - written;
    if (filled.bytes > 0 && room > OggStream::chunkBytes) {
      mRingWait = Wait::none; // another chunk fits now
      return;
    }
    // Asleep until the cursor has freed enough for the next chunk. A ring
    // with room that gave no bytes (the blend at the seam wants more room
    // than a chunk) is looked at again after every read's worth.
    mPlayer.notifyAfter(room > OggStream::chunkBytes ? OggStream::readBytes : OggStream::chunkBytes + 1 - room, mWake);
    mRingWait = Wait::room;
  }

  // The bytes the ring can take now, from the play cursor; follows the
  // bytes the cursor has passed since the start.
  int freeBytes() {
    const int cursor = mPlayer.position();
    mPlayed += (cursor - mLastCursor + ringBytes) % ringBytes;
    mLastCursor = cursor;
    int free;
    if (mWritten - mPlayed <= 0) {
      // Nothing left to play (the start, or the cursor caught up): the whole
      // ring is free, and the next bytes go where the cursor is so that they
      // sound at once. Four bytes stay between them so that a full ring
      // never looks empty.
      free = ringBytes - 4;
      mWritePosition = cursor;
      mPlayed = mWritten;
    } else {
      free = cursor - mWritePosition;
      if (free < 0) {
        free += ringBytes;
      }
    }
    return free;
  }

  void fail(const char* what) {
    GameLib::cout << (mEntry->path + " " + what + "; the track stays silent").c_str() << GameLib::endl;
    mFailed = true;
    stopPlayer();
    mStream.close();
    mFile.release();
  }

  void stopPlayer() {
    if (mPlayer) {
      mPlayer.stop();
      mPlayer.release();
    }
  }

  const BGMEntry* mEntry;
  const MyString& mTablePath;
  const OggBGM::Clock& mClock;
  GameLib::Threading::Event mWake;
  GameLib::FileIO::InFile mFile;
  OggStream mStream;
  GameLib::Sound::Player mPlayer;
  long long mLoopSample = 0;
  int mCrossBytes = 0;
  int mWritePosition = 0;
  long long mWritten = 0; // bytes written into the ring since the start
  long long mPlayed = 0;  // bytes the cursor has passed since the start
  int mLastCursor = 0;
  Wait mRingWait = Wait::none; // after the last fill
  bool mFadeActive = false;
  long long mFadeStart = 0;
  bool mFileRequested = false;
  bool mFileLoaded = false;
  bool mPrepared = false;
  bool mStarted = false;
  bool mFailed = false;
};

} // namespace

class OggBGM::Thread : public GameLib::Threading::Thread {
public:
  Thread(const MyString& tablePath, Clock clock)
    : mTablePath(tablePath), mClock(clock ? std::move(clock) : Clock(steadyMilliseconds)),
      mMutex(GameLib::Threading::Mutex::create()), mWake(GameLib::Threading::Event::create()),
      mBuffer(static_cast<std::size_t>(OggStream::ringBytes)) {}
  ~Thread() override { wait(); }

  // Main thread. Each call wakes the job.
  void play(const BGMEntry* entry) {
    {
      Locker locker(mMutex);
      mRequests.push_back({entry, mClock()});
      ++mRequestsMade;
    }
    mWake.set();
  }
  void setVolume(float volume) {
    {
      Locker locker(mMutex);
      mVolume = volume;
    }
    mWake.set();
  }
  void requestStop() {
    {
      Locker locker(mMutex);
      mStop = true;
    }
    mWake.set();
  }
  double time() const {
    Locker locker(mMutex);
    return mTime;
  }
  std::vector<const BGMEntry*> tracks() const {
    Locker locker(mMutex);
    return mPublished;
  }
  Status status() const {
    Locker locker(mMutex);
    Status status = mStatus;
    status.requestsPending = mRequestsMade - mRequestsPublished;
    return status;
  }

  // Worker.
  void run() override {
    for (;;) {
      std::vector<Request> requests;
      float volume;
      {
        Locker locker(mMutex);
        if (mStop) {
          break;
        }
        requests.swap(mRequests);
        volume = mVolume;
      }
      for (const Request& request : requests) {
        apply(request);
      }
      const Wait wait = update(volume);
      publish(wait, requests.size());
      // A wake that comes while an update runs stays set, so the next
      // sleep ends at once and no request is missed.
      if (wait == Wait::poll) {
        mWake.wait(pollMilliseconds);
      } else if (wait != Wait::none) {
        mWake.wait();
      }
    }
  }

private:
  struct Request {
    const BGMEntry* entry;
    long long time; // when it was asked for, in milliseconds
  };

  // A request in its order: the newest request again changes nothing;
  // otherwise the requests not yet sounding are dropped, the first track
  // fades out, and the new one waits behind it.
  void apply(const Request& request) {
    if (!mMembers.empty() && mMembers.back()->entry() == request.entry) {
      return;
    }
    if (mMembers.size() > 1) {
      mMembers.erase(mMembers.begin() + 1, mMembers.end());
    }
    if (!mMembers.empty()) {
      mMembers.front()->startFade(request.time);
    }
    mMembers.push_back(std::make_unique<Member>(request.entry, mTablePath, mClock, mWake));
  }

  // One update of the tracks; what the job needs before the next one.
  Wait update(float volume) {
    if (mMembers.empty()) {
      return Wait::request;
    }
    Member& first = *mMembers.front();
    // A track asked away before it ever sounded (still loading, or silent
    // for a bad file) leaves at once rather than sound for a moment.
    if (!first.entry() || (first.isFading() && (!first.isStarted() || first.isFailed()))) {
      mMembers.erase(mMembers.begin());
      return Wait::none; // the next one's turn
    }
    if (first.prepare()) {
      first.update(volume, mBuffer.data());
    }
    Wait wait = first.playWait();
    // The next track loads while the first fades.
    if (mMembers.size() > 1) {
      Member& next = *mMembers.back();
      next.prepare();
      wait = sooner(wait, next.loadWait());
    }
    return wait;
  }

  void publish(Wait wait, std::size_t requestsTaken) {
    std::vector<const BGMEntry*> entries;
    for (const auto& member : mMembers) {
      entries.push_back(member->entry());
    }
    const double time = mMembers.empty() ? 0.0 : mMembers.front()->time();
    Locker locker(mMutex);
    mPublished.swap(entries);
    mTime = time;
    ++mStatus.updates;
    mStatus.wait = wait;
    mRequestsPublished += requestsTaken;
  }

  const MyString mTablePath;
  const Clock mClock;
  mutable GameLib::Threading::Mutex mMutex;
  // Set by every request and by the sounding track's player when its ring
  // has room.
  GameLib::Threading::Event mWake;
  // Guarded by mMutex.
  std::vector<Request> mRequests;
  bool mStop = false;
  float mVolume = 0.f; // until the first setVolume
  double mTime = 0.0;
  std::vector<const BGMEntry*> mPublished;
  Status mStatus;
  std::uint64_t mRequestsMade = 0;
  std::uint64_t mRequestsPublished = 0;
  // The worker's own.
  std::vector<std::unique_ptr<Member>> mMembers;
  std::vector<unsigned char> mBuffer;
};

OggBGM::OggBGM(const char* tablePath, Clock clock)
  : BGM(tablePath), mThread(std::make_unique<Thread>(tablePath, std::move(clock))) {
  mThread->start();
}

OggBGM::~OggBGM() {
  mThread->requestStop();
  mThread->wait();
}

void OggBGM::setVolume(float volume) {
  mVolume = volume;
  mThread->setVolume(volume);
}

double OggBGM::getTime() { return mThread->time(); }

void OggBGM::play(const BGMEntry* entry) {
  checkEntry(entry);
  mThread->play(entry);
}

std::vector<const BGMEntry*> OggBGM::tracks() const { return mThread->tracks(); }

OggBGM::Status OggBGM::status() const { return mThread->status(); }
