#ifndef QM_UTIL_CONTAINER_ARRAY2D_H
#define QM_UTIL_CONTAINER_ARRAY2D_H

// Array2D<T>: exactly width x height elements in one block; a one-dimensional
// use has height 1. Resizing always discards the old content. Elements are
// value-initialised: class elements are constructed, plain ones zeroed.
// Indexing is checked and halts on an index outside the array.

#include "util/container/ContainerChecks.h"

template <class T>
class Array2D {
public:
  Array2D() = default;
  explicit Array2D(int count) { resize(count); }
  Array2D(int width, int height) { resize(width, height); }
  Array2D(const Array2D& other) { copyFrom(other); }
  Array2D& operator=(const Array2D& other) {
    if (this != &other) {
      copyFrom(other);
    }
    return *this;
  }
  Array2D(Array2D&& other) noexcept : mWidth(other.mWidth), mHeight(other.mHeight), mItems(other.mItems) {
    other.mWidth = other.mHeight = 0;
    other.mItems = nullptr;
  }
  Array2D& operator=(Array2D&& other) noexcept {
    if (this != &other) {
      clear();
      mWidth = other.mWidth;
      mHeight = other.mHeight;
      mItems = other.mItems;
      other.mWidth = other.mHeight = 0;
      other.mItems = nullptr;
    }
    return *this;
  }
  ~Array2D() { clear(); }

  // n elements (width n, height 1); n <= 0 leaves the array empty.
  void resize(int count) { resize(count, 1); }
  // w x h elements; empty unless both are above 0.
  void resize(int width, int height) {
    clear();
    if (width > 0 && height > 0) {
      mItems = new T[static_cast<long long>(width) * height]();
      mWidth = width;
      mHeight = height;
    }
  }
  void clear() {
    delete[] mItems;
    mItems = nullptr;
    mWidth = mHeight = 0;
  }

  int width() const { return mWidth; }
  int height() const { return mHeight; }
  int count() const { return mWidth * mHeight; }
  bool isEmpty() const { return mItems == nullptr; }

  T& operator[](int i) {
    check(i);
    return mItems[i];
  }
  const T& operator[](int i) const {
    check(i);
    return mItems[i];
  }
  T& operator()(int x, int y) {
    checkXY(x, y);
    return mItems[x + y * mWidth];
  }
  const T& operator()(int x, int y) const {
    checkXY(x, y);
    return mItems[x + y * mWidth];
  }

  // The raw block (null when empty), for bulk copies.
  T* items() { return mItems; }
  const T* items() const { return mItems; }
  T* begin() { return mItems; }
  T* end() { return mItems + count(); }
  const T* begin() const { return mItems; }
  const T* end() const { return mItems + count(); }

private:
  void check(int i) const {
    if (i < 0 || i >= mWidth * mHeight) {
      ContainerChecks::indexOutOfRange("Array2D", i, static_cast<long long>(mWidth) * mHeight);
    }
  }
  void checkXY(int x, int y) const {
    if (x < 0 || x >= mWidth || y < 0 || y >= mHeight) {
      ContainerChecks::indexOutOfRange("Array2D", static_cast<long long>(y) * mWidth + x,
                                       static_cast<long long>(mWidth) * mHeight);
    }
  }
  void copyFrom(const Array2D& other) {
    resize(other.mWidth, other.mHeight);
    for (int i = 0; i < count(); ++i) {
      mItems[i] = other.mItems[i];
    }
  }

  int mWidth = 0;
  int mHeight = 0;
  T* mItems = nullptr;
};

#endif
