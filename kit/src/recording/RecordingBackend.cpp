/*
 * Appends frame, helper and capture events to one compact log and expands that log into full call
 * records when a view is read. Details such as a string's text or a rectangle's corners go to a
 * side list, and the log entry's value holds their index there. Each view remembers how many
 * entries it has read and the device state replayed up to that point, so build() works through
 * just what arrived since the last read. Buffer contents are copied per handle, which lets
 * drawnVertices() follow a draw's indices back to its vertices.
 */
#include "recording/RecordingBackend.h"

#include "GameLib/GameLib.h"

namespace GameLib::Graphics {

unsigned RecordingBackend::createVertexBuffer(const Vertex* vertices, int count) {
  // Vertex buffers, index buffers and textures draw from this one counter, so handles don't repeat
  // across kinds; the first is 1.
  const unsigned handle = ++mNextHandle;
  mVertexContents[handle].assign(vertices, vertices + count);
  return handle;
}

// Replaces the whole contents. Log entries hold no copy, so a draw recorded before the update
// reads back with the new vertices.
void RecordingBackend::updateVertexBuffer(unsigned handle, const Vertex* vertices, int count) {
  mVertexContents[handle].assign(vertices, vertices + count);
}

void RecordingBackend::destroyVertexBuffer(unsigned handle) { mVertexContents.erase(handle); }

unsigned RecordingBackend::createIndexBuffer(const std::uint16_t* indices, int count) {
  const unsigned handle = ++mNextHandle;
  mIndexContents[handle].assign(indices, indices + count);
  return handle;
}

void RecordingBackend::updateIndexBuffer(unsigned handle, const std::uint16_t* indices, int count) {
  mIndexContents[handle].assign(indices, indices + count);
}

void RecordingBackend::destroyIndexBuffer(unsigned handle) { mIndexContents.erase(handle); }

unsigned RecordingBackend::createTexture(int, int, const std::uint8_t*) { return ++mNextHandle; }
void RecordingBackend::updateTexture(unsigned, int, int, const std::uint8_t*) {}
void RecordingBackend::destroyTexture(unsigned) {}

void RecordingBackend::beginFrame(const DeviceState& state) { mLog.add(Call::BEGIN_FRAME, state); }
void RecordingBackend::endFrame(const DeviceState& state) { mLog.add(Call::END_FRAME, state); }

void RecordingBackend::captureScreen(const DeviceState& state, const std::string& fileName) {
  // The value is taken before the append, so it is the index that the new record is about to get
  // in mExtras.
  mLog.add(Call::CAPTURE_SCREEN, state).value = mExtras.size();
  CallRecord& r = mExtras.emplace_back();
  r.call = Call::CAPTURE_SCREEN;
  r.text = fileName;
}

void RecordingBackend::beginHelperDraw(const DeviceState& state, const char*) {
  mLog.add(RecordLog::HELPER_BEGIN, state);
}

void RecordingBackend::helperItem(const DeviceState& state, const HelperItem& item) {
  mLog.add(item.kind, state).value = mExtras.size();
  CallRecord& r = mExtras.emplace_back();
  r.call = item.kind;
  r.text.assign(item.text.data(), item.text.size());
  r.x = item.x;
  r.y = item.y;
  r.x1 = item.x1;
  r.y1 = item.y1;
  r.topColor = item.topColor;
  r.bottomColor = item.bottomColor;
  r.depth = item.depth;
  r.rectangleBlendMode = item.blendMode;
  r.rectangleDepthTest = item.depthTest;
  r.rectangleDepthWrite = item.depthWrite;
}

void RecordingBackend::endHelperDraw(const DeviceState& state) { mLog.add(RecordLog::HELPER_END, state); }

const std::vector<CallRecord>& RecordingBackend::build(View& view) {
  const std::size_t count = mLog.entries.size;
  for (std::size_t i = view.built; i < count; ++i) {
    const RecordLog::Entry& e = mLog.entries.data[i];
    // The first entry starts from the complete stored state and the later ones are applied on top
    // of it in order. That is why replay comes before the helper checks: an entry that yields no
    // record must still update the state.
    if (i == 0) {
      view.replayed = mLog.first;
    } else {
      mLog.replay(e, view.replayed);
    }
    if (e.call == RecordLog::HELPER_BEGIN) {
      ++view.helperDepth;
      continue;
    }
    if (e.call == RecordLog::HELPER_END) {
      // Only the outermost end releases the items: for begin, begin, end, end the depth runs 1, 2,
      // 1, 0. An end without an open begin is ignored.
      if (view.helperDepth > 0 && --view.helperDepth == 0 && view.folded) {
        // The items stand for the whole drawing, with the state after it.
        for (CallRecord& item : view.pendingItems) {
          item.state = view.replayed;
          view.records.push_back(std::move(item));
        }
        view.pendingItems.clear();
      }
      continue;
    }
    const Call call = static_cast<Call>(e.call);
    const bool byHelper = view.helperDepth > 0;
    const bool extra = call == Call::STRING || call == Call::RECTANGLE || call == Call::CAPTURE_SCREEN;
    if (view.folded && byHelper) {
      if (call == Call::STRING || call == Call::RECTANGLE) {
        // Copied, not moved, because the other view reads the same record from mExtras.
        view.pendingItems.push_back(mExtras[static_cast<std::size_t>(e.value)]);
      }
      continue;
    }
    CallRecord& r =
        extra ? view.records.emplace_back(mExtras[static_cast<std::size_t>(e.value)]) : view.records.emplace_back();
    r.call = call;
    r.state = view.replayed;
    r.lightIndex = e.lightIndex;
    r.byHelper = byHelper;
    if (call == Call::DRAW_INDEXED) {
      const DrawBinding binding = mLog.bindingOf(e);
      r.firstIndex = RecordLog::firstIndexOf(e);
      r.triangleCount = static_cast<int>(e.count);
      r.deviceVertexBuffer = binding.vertexBuffer;
      r.deviceIndexBuffer = binding.indexBuffer;
      r.deviceTexture = binding.texture;
    }
  }
  view.built = count;
  return view.records;
}

std::vector<Vertex> RecordingBackend::drawnVertices(const CallRecord& draw) const {
  std::vector<Vertex> result;
  const auto vertices = mVertexContents.find(draw.deviceVertexBuffer);
  const auto indices = mIndexContents.find(draw.deviceIndexBuffer);
  if (draw.call != Call::DRAW_INDEXED || vertices == mVertexContents.end() || indices == mIndexContents.end()) {
    return result;
  }
  const std::size_t first = static_cast<std::size_t>(draw.firstIndex);
  // Three indices per triangle: firstIndex 6 with 2 triangles covers indices 6 to 11.
  const std::size_t end = first + static_cast<std::size_t>(draw.triangleCount) * 3;
  for (std::size_t i = first; i < end && i < indices->second.size(); ++i) {
    const std::size_t index = indices->second[i];
    // An index beyond the vertex contents is skipped, so the result can hold fewer than three
    // vertices per triangle.
    if (index < vertices->second.size()) {
      result.push_back(vertices->second[index]);
    }
  }
  return result;
}

void RecordingBackend::clear() {
  mLog.clear();
  mExtras.clear();
  // Both views restart along with the log, since their entry counts refer to it. Buffer contents
  // and the handle counter stay, so existing handles remain usable. A helper still open here loses
  // its depth, and its later end is then ignored by build().
  for (View* view : {&mFolded, &mEverything}) {
    std::vector<CallRecord> records = std::move(view->records);
    records.clear(); // keeps the room for the next records
    *view = View(view->folded);
    view->records = std::move(records);
  }
}

} // namespace GameLib::Graphics
