#ifndef GAMELIB_RECORDING_RECORDINGBACKEND_H
#define GAMELIB_RECORDING_RECORDINGBACKEND_H

// The recording backend (see GameLib/Graphics/Recording.h for what tests
// read of it): keeps every call it receives in a compact log and builds the
// full records of its two views when they are read. Device objects are
// numbered; the buffers' contents it received are kept, so that a draw's
// geometry can be read back. Nothing is drawn.

#include "graphics/Backend.h"
#include "recording/RecordLog.h"
#include "GameLib/Graphics/Recording.h"

#include <unordered_map>
#include <vector>

namespace GameLib::Graphics {

class RecordingBackend final : public Backend {
public:
  unsigned createVertexBuffer(const Vertex* vertices, int count) override;
  void updateVertexBuffer(unsigned handle, const Vertex* vertices, int count) override;
  void destroyVertexBuffer(unsigned handle) override;
  unsigned createIndexBuffer(const std::uint16_t* indices, int count) override;
  void updateIndexBuffer(unsigned handle, const std::uint16_t* indices, int count) override;
  void destroyIndexBuffer(unsigned handle) override;
  unsigned createTexture(int width, int height, const std::uint8_t* rgba) override;
  void updateTexture(unsigned handle, int width, int height, const std::uint8_t* rgba) override;
  void destroyTexture(unsigned handle) override;

  void stateChanged(Call call, const DeviceState& state, const void* field, std::size_t size, int lightIndex) override {
    mLog.stateChanged(call, state, field, size, lightIndex);
  }
  void drawIndexed(const DeviceState& state, const DrawBinding& binding, int firstIndex, int triangleCount) override {
    mLog.drawn(state, binding, firstIndex, triangleCount);
  }

  void beginFrame(const DeviceState& state) override;
  void endFrame(const DeviceState& state) override;
  void captureScreen(const DeviceState& state, const std::string& fileName) override;

  void beginHelperDraw(const DeviceState& state, const char* helper) override;
  void helperItem(const DeviceState& state, const HelperItem& item) override;
  void endHelperDraw(const DeviceState& state) override;

  // The two views, built up to the last call received.
  const std::vector<CallRecord>& calls() { return build(mFolded); }
  const std::vector<CallRecord>& deviceCalls() { return build(mEverything); }
  std::vector<Vertex> drawnVertices(const CallRecord& draw) const;
  void clear();

private:
  // One view's records and how far they are built.
  struct View {
    explicit View(bool leavesHelpersOut) : folded(leavesHelpersOut) {}
    bool folded; // helpers' own calls left out, their items kept
    std::vector<CallRecord> records;
    std::size_t built = 0;                // entries read
    int helperDepth = 0;                  // inside a helper's drawing
    DeviceState replayed;                 // after the last entry read
    std::vector<CallRecord> pendingItems; // folded: the open helper's items
  };
  const std::vector<CallRecord>& build(View& view);

  RecordLog mLog;
  std::vector<CallRecord> mExtras; // items and captures, as received
  View mFolded{true};
  View mEverything{false};
  std::unordered_map<unsigned, std::vector<Vertex>> mVertexContents;
  std::unordered_map<unsigned, std::vector<std::uint16_t>> mIndexContents;
  unsigned mNextHandle = 0;
};

} // namespace GameLib::Graphics

#endif
