// The nml writer. Values are written as they stand (no quoting), so a name or
// value holding ',', ';', '{' or '}', or enclosed in double quotes, does not
// read back the same; the save writer re-parses its text to catch that.

#include "file/nml/NmlElement.h"

namespace {

void appendTabs(MyString& out, int count) {
  if (count > 0) {
    out.append(static_cast<std::size_t>(count), '\t');
  }
}

} // namespace

void NmlElement::write(MyString& out, const NmlElement& element, bool pretty) {
  out.clear();
  element.writeIndented(out, pretty ? 0 : -1);
}

void NmlElement::writeIndented(MyString& out, int depth) const {
  const bool named = mParent != nullptr;
  if (depth < 0) {
    if (named) {
      out += mName;
      out += '{';
    }
    for (const NmlAttribute* a = mAttributes.firstUsed(); a; a = a->poolNext) {
      a->write(out);
    }
    for (const NmlElement* c = mChildren.firstUsed(); c; c = c->poolNext) {
      c->writeIndented(out, -1);
    }
    if (named) {
      out += '}';
    }
    return;
  }
  if (depth == 0) {
    // The element being written: its own attributes are not indented.
    if (named) {
      out += mName;
      out += "{\r\n";
    }
    for (const NmlAttribute* a = mAttributes.firstUsed(); a; a = a->poolNext) {
      a->write(out);
      out += "\r\n";
    }
    for (const NmlElement* c = mChildren.firstUsed(); c; c = c->poolNext) {
      c->writeIndented(out, 1);
    }
    if (named) {
      out += "}\r\n";
    }
    return;
  }
  appendTabs(out, depth - 1);
  out += mName;
  out += "{\r\n";
  for (const NmlAttribute* a = mAttributes.firstUsed(); a; a = a->poolNext) {
    appendTabs(out, depth);
    a->write(out);
    out += "\r\n";
  }
  for (const NmlElement* c = mChildren.firstUsed(); c; c = c->poolNext) {
    c->writeIndented(out, depth + 1);
  }
  appendTabs(out, depth - 1);
  out += "}\r\n";
}
