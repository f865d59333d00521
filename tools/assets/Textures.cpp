#include "Textures.h"
#include "TitlePictures.h"
#include "WindowPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace QmAssets {
namespace {

constexpr float PI = 3.14159265358979f;
constexpr int CHIP = 32;        // texels per chip side
constexpr int CHIP_SHEET = 256; // 8 × 8 chips

bool insideRoundRect(float x, float y, float x0, float y0, float x1, float y1, float radius) {
  if (x < x0 || x >= x1 || y < y0 || y >= y1) {
    return false;
  }
  const float nx = std::clamp(x, x0 + radius, x1 - radius);
  const float ny = std::clamp(y, y0 + radius, y1 - radius);
  return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= radius * radius;
}

// ---------------------------------------------------------------------------
// Chip sheets. Both skins share one layout, so a map works with either:
//   row 0: floors      mud, mud+pebbles, grass, grass+tufts, path, path+stones, water, deep water
//   row 1: features    reed thicket, stone wall, bridge (crossing left-right), bridge (crossing
//                      up-down), lily pads, reeds in water, mud puddle, flowers
//   row 2: banks       grass|water, water|grass, grass over water, water over grass,
//                      mud|water, water|mud, mud over water, water over mud
//   rows 3-7: empty (transparent)
// Every chip is opaque: the ground layers are drawn without blending.

struct SkinPalette {
  Colour mud, mudDark, grass, grassDark, sand, sandDark, water, waterDeep, ripple;
  Colour reed, reedDark, reedHead, stone, stoneDark, wood, woodDark, lily, flower;
};

SkinPalette marshPalette() {
  return {rgb(0x6b5a3e), rgb(0x4e4029), rgb(0x5d8a3a), rgb(0x3f6a28), rgb(0xc2ad7c), rgb(0x9c8658),
          rgb(0x3f7f9a), rgb(0x2a5a78), rgb(0x9fd0e0), rgb(0x8fa84a), rgb(0x4d6a2a), rgb(0x7a5430),
          rgb(0x8d8d86), rgb(0x5b5b56), rgb(0x9a6a3a), rgb(0x5e3f22), rgb(0x4f9a3c), rgb(0xf0e070)};
}

SkinPalette nightPalette() {
  return {rgb(0x2e2c36), rgb(0x1f1d27), rgb(0x24403e), rgb(0x172c2c), rgb(0x3e3846), rgb(0x2c2834),
          rgb(0x1a2e52), rgb(0x101e3c), rgb(0x6f8fd0), rgb(0x3c5a48), rgb(0x1e3028), rgb(0x4a3a52),
          rgb(0x6a6c82), rgb(0x34364a), rgb(0x4a3c3a), rgb(0x2a2024), rgb(0x2a5a4a), rgb(0xc8d8ff)};
}

struct ChipCanvas {
  Image& image;
  int ox, oy; // top-left texel of the chip
  Noise& noise;

  void ground(const Colour& base, const Colour& dark, float roughness) {
    image.shade(ox, oy, ox + CHIP, oy + CHIP,
                [&](int, int) { return mix(base, dark, std::clamp(noise.unit() * roughness, 0.0f, 1.0f)); });
  }
  // A wave of water texels with light ripple arcs; the arcs stay inside the chip so that
  // neighbouring chips join without seams.
  void water(const Colour& base, const Colour& deep, const Colour& ripple, int ripples) {
    image.shade(ox, oy, ox + CHIP, oy + CHIP, [&](int x, int y) {
      const float wave = 0.5f + 0.25f * std::sin((x - ox) * 2 * PI / CHIP) * std::sin((y - oy) * 4 * PI / CHIP);
      return mix(base, deep, wave * 0.6f + noise.unit() * 0.1f);
    });
    for (int i = 0; i < ripples; ++i) {
      const float cx = ox + 8 + noise.unit() * 16, cy = oy + 8 + noise.unit() * 16;
      image.strokeArc(cx, cy, 4 + noise.unit() * 3, 200, 340, 1.2f, Colour{ripple.r, ripple.g, ripple.b, 0.7f});
    }
  }
  void pebbles(const Colour& stone, const Colour& dark, int count) {
    for (int i = 0; i < count; ++i) {
      const float cx = ox + 4 + noise.unit() * 24, cy = oy + 4 + noise.unit() * 24;
      const float r = 1.5f + noise.unit() * 2;
      image.fillEllipse(cx + 0.7f, cy + 0.7f, r, r * 0.8f, dark);
      image.fillEllipse(cx, cy, r, r * 0.8f, stone);
    }
  }
  void blades(const Colour& light, const Colour& dark, int count, float length) {
    for (int i = 0; i < count; ++i) {
      const float x = ox + 2 + noise.unit() * 28, y = oy + 4 + noise.unit() * 26;
      const float lean = noise.signedUnit() * 2;
      image.strokeLine(x, y, x + lean, y - length * (0.6f + noise.unit() * 0.4f), 1.0f, i % 2 ? light : dark);
    }
  }
  void reeds(const SkinPalette& p, int count) {
    for (int i = 0; i < count; ++i) {
      const float x = ox + 2 + (i * 29.0f / count) + noise.unit() * 2;
      const float top = oy + 2 + noise.unit() * 10;
      const float lean = noise.signedUnit() * 2.5f;
      image.strokeLine(x, oy + CHIP - 1, x + lean, top, 1.4f, i % 3 ? p.reed : p.reedDark);
      if (i % 2 == 0) {
        image.fillEllipse(x + lean, top + 2, 1.3f, 3.0f, p.reedHead);
      }
    }
  }
  // Land on one side of a wavy line through the chip's middle, water on the other.
  // vertical: the line runs top to bottom and landFirst puts land on the left;
  // otherwise it runs left to right and landFirst puts land on top.
  void bank(const Colour& land, const Colour& landDark, const SkinPalette& p, bool vertical, bool landFirst) {
    water(p.water, p.waterDeep, p.ripple, 0);
    image.shade(ox, oy, ox + CHIP, oy + CHIP, [&](int x, int y) {
      const int along = vertical ? y - oy : x - ox;
      const int across = vertical ? x - ox : y - oy;
      const float edge = 16 + 2.5f * std::sin(along * 2 * PI / CHIP);
      const bool isLand = landFirst ? across < edge : across >= edge;
      const float distance = std::fabs(across - edge);
      if (isLand) {
        return mix(land, landDark, std::clamp(noise.unit() * 0.5f + (distance < 2 ? 0.5f : 0.0f), 0.0f, 1.0f));
      }
      // A light rim of shallow water along the shore.
      return distance < 2 ? Colour{p.ripple.r, p.ripple.g, p.ripple.b, 0.5f} : Colour{0, 0, 0, 0};
    });
  }
};

void paintChip(Image& image, int column, int row, const SkinPalette& p, Noise& noise) {
  ChipCanvas c{image, column * CHIP, row * CHIP, noise};
  const float ox = static_cast<float>(c.ox), oy = static_cast<float>(c.oy);
  switch (row * 8 + column) {
  case 0:
    c.ground(p.mud, p.mudDark, 0.6f);
    break;
  case 1:
    c.ground(p.mud, p.mudDark, 0.6f);
    c.pebbles(p.stone, p.stoneDark, 5);
    break;
  case 2:
    c.ground(p.grass, p.grassDark, 0.5f);
    c.blades(p.grass, p.grassDark, 10, 4);
    break;
  case 3:
    c.ground(p.grass, p.grassDark, 0.5f);
    c.blades(p.reed, p.grassDark, 28, 7);
    break;
  case 4:
    c.ground(p.sand, p.sandDark, 0.35f);
    break;
  case 5:
    c.ground(p.sand, p.sandDark, 0.35f);
    c.pebbles(p.stone, p.stoneDark, 4);
    break;
  case 6:
    c.water(p.water, p.waterDeep, p.ripple, 2);
    break;
  case 7:
    c.water(p.waterDeep, p.waterDeep, p.ripple, 1);
    break;
  case 8: // reed thicket
    c.ground(p.mudDark, p.reedDark, 0.5f);
    c.reeds(p, 14);
    break;
  case 9: // stone wall: two courses of blocks with mortar lines
    image.shade(c.ox, c.oy, c.ox + CHIP, c.oy + CHIP, [&](int x, int y) {
      const int lx = x - c.ox, ly = y - c.oy;
      const int shift = (ly / 16) % 2 ? 8 : 0;
      const bool mortar = ly % 16 == 15 || (lx + shift) % 16 == 15;
      return mortar ? p.stoneDark : mix(p.stone, p.stoneDark, noise.unit() * 0.3f);
    });
    break;
  case 10:   // bridge crossed left-right: boards across the way, rails on top and bottom
  case 11: { // bridge crossed up-down: the same turned
    const bool acrossX = column == 2;
    image.shade(c.ox, c.oy, c.ox + CHIP, c.oy + CHIP, [&](int x, int y) {
      const int along = acrossX ? x - c.ox : y - c.oy;
      const int across = acrossX ? y - c.oy : x - c.ox;
      if (across < 3 || across >= CHIP - 3) {
        return p.woodDark;
      }
      return along % 8 == 7 ? p.woodDark : mix(p.wood, p.woodDark, noise.unit() * 0.25f);
    });
    break;
  }
  case 12: // lily pads
    c.water(p.water, p.waterDeep, p.ripple, 1);
    for (int i = 0; i < 3; ++i) {
      const float cx = ox + 8 + (i % 2) * 14 + noise.unit() * 4, cy = oy + 8 + i * 7 + noise.unit() * 3;
      image.paint(cx - 6, cy - 5, cx + 6, cy + 5, p.lily, [&](float x, float y) {
        const float u = (x - cx) / 5.5f, v = (y - cy) / 4.5f;
        const float angle = std::atan2(y - cy, x - cx);
        return u * u + v * v <= 1 && !(angle > -0.3f && angle < 0.3f); // a notch
      });
    }
    break;
  case 13:
    c.water(p.water, p.waterDeep, p.ripple, 1);
    c.reeds(p, 7);
    break;
  case 14:
    c.ground(p.mud, p.mudDark, 0.6f);
    image.fillEllipse(ox + 16, oy + 17, 11, 7, p.waterDeep);
    image.fillEllipse(ox + 15, oy + 16, 10, 6, p.water);
    break;
  case 15:
    c.ground(p.grass, p.grassDark, 0.5f);
    c.blades(p.grass, p.grassDark, 8, 4);
    for (int i = 0; i < 5; ++i) {
      const float cx = ox + 5 + noise.unit() * 22, cy = oy + 5 + noise.unit() * 22;
      for (int k = 0; k < 5; ++k) {
        const float a = k * 2 * PI / 5;
        image.fillEllipse(cx + 2 * std::cos(a), cy + 2 * std::sin(a), 1.4f, 1.4f, p.flower);
      }
      image.fillEllipse(cx, cy, 1.0f, 1.0f, p.sandDark);
    }
    break;
  case 16:
    c.bank(p.grass, p.grassDark, p, true, true);
    break;
  case 17:
    c.bank(p.grass, p.grassDark, p, true, false);
    break;
  case 18:
    c.bank(p.grass, p.grassDark, p, false, true);
    break;
  case 19:
    c.bank(p.grass, p.grassDark, p, false, false);
    break;
  case 20:
    c.bank(p.mud, p.mudDark, p, true, true);
    break;
  case 21:
    c.bank(p.mud, p.mudDark, p, true, false);
    break;
  case 22:
    c.bank(p.mud, p.mudDark, p, false, true);
    break;
  case 23:
    c.bank(p.mud, p.mudDark, p, false, false);
    break;
  default:
    break; // rows 3-7 stay transparent
  }
}

void paintChipSheet(Image& image, const SkinPalette& palette, std::uint32_t seed) {
  Noise noise(seed);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 8; ++column) {
      paintChip(image, column, row, palette, noise);
    }
  }
}

// The shadow set, black with alpha (its layer is alpha-blended):
//   (0,0) even soft shade; (1,0) dark at the top fading downwards (under a wall);
//   (2,0) dark at the left fading rightwards; (3,0) dark at the right fading leftwards;
//   (4,0) dark at the bottom fading upwards; (5,0) a round soft blob. The rest is empty.
void paintShadowSheet(Image& image) {
  const float strength = 0.45f;
  auto fill = [&](int column, const std::function<float(float, float)>& alphaAt) {
    image.shade(column * CHIP, 0, column * CHIP + CHIP, CHIP, [&](int x, int y) {
      const float u = (x - column * CHIP + 0.5f) / CHIP, v = (y + 0.5f) / CHIP;
      return Colour{0, 0, 0, strength * std::clamp(alphaAt(u, v), 0.0f, 1.0f)};
    });
  };
  fill(0, [](float, float) { return 0.7f; });
  fill(1, [](float, float v) { return 1 - v; });
  fill(2, [](float u, float) { return 1 - u; });
  fill(3, [](float u, float) { return u; });
  fill(4, [](float, float v) { return v; });
  fill(5, [](float u, float v) {
    const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
    return 1 - d * d;
  });
}

// ---------------------------------------------------------------------------
// Window and HUD pictures.

// A frame box of nine 16 × 16 pieces in a 3 × 3 grid at the sheet's top-left
// (texels 0-47): corners, edges and centre in row order. Edges and centre are
// even along their length, so that they stretch cleanly.
void paintFrameBox(Image& image, const Colour& border, const Colour& fill, float borderWidth) {
  const float radius = 10;
  image.paint(0, 0, 48, 48, border, [&](float x, float y) {
    return insideRoundRect(x, y, 0, 0, 48, 48, radius) &&
           !insideRoundRect(x, y, borderWidth, borderWidth, 48 - borderWidth, 48 - borderWidth, radius - borderWidth);
  });
  image.paint(0, 0, 48, 48, fill, [&](float x, float y) {
    return insideRoundRect(x, y, borderWidth, borderWidth, 48 - borderWidth, 48 - borderWidth, radius - borderWidth);
  });
}

void paintWindowFrame(Image& image) { paintFrameBox(image, rgb(0xe8f0ff), rgb(0x1c2a4a, 0.85f), 3); }

// The talk balloon: the frame box in white with a dark outline, and its
// arrow (a tail pointing down, open at the top) in the piece at texels (48, 0)-(64, 16).
void paintBalloonFrame(Image& image) {
  const Colour outline = rgb(0x303040), fill = rgb(0xffffff);
  paintFrameBox(image, outline, fill, 2);
  image.fillTriangle(48, 0, 64, 0, 56, 15, outline);
  image.fillTriangle(50.5f, 0, 61.5f, 0, 56, 11.5f, fill);
}

// The HUD gauge, four bands of 8 rows: bar1 (green, rows 0-7), bar2 (amber to
// red, rows 8-15), frame1 (a light outline, rows 16-23), frame2 (a dark
// translucent backing with a dark outline, rows 24-31). The caller stretches them.
void paintGauge(Image& image) {
  image.shade(0, 0, 32, 8, [](int, int y) { return mix(rgb(0xa0f080), rgb(0x2c8a30), y / 7.0f); });
  image.shade(0, 8, 32, 16, [](int x, int y) {
    return mix(mix(rgb(0xffd060), rgb(0xe04020), x / 31.0f), rgb(0x601010), (y - 8) / 14.0f);
  });
  image.shade(0, 16, 32, 24, [](int x, int y) {
    const bool edge = x == 0 || x == 31 || y == 16 || y == 23;
    return edge ? rgb(0xf0f4ff) : Colour{0, 0, 0, 0};
  });
  image.shade(0, 24, 32, 32, [](int x, int y) {
    const bool edge = x == 0 || x == 31 || y == 24 || y == 31;
    return edge ? rgb(0x101018) : rgb(0x000000, 0.5f);
  });
}

// ---------------------------------------------------------------------------
// Face portraits, 256 × 256: a round backdrop, shoulders, a head, hair, eyes and a mouth.

enum class Who { Nero, Mabe, Keeper };

struct FaceStyle {
  Who who;
  bool laughing;
  Colour backdrop, skin, hair, hairDark, iris, clothes, clothesDark;
};

void paintEyes(Image& image, const FaceStyle& s, float eyeY) {
  const Colour ink = rgb(0x2a1a1a);
  for (float cx : {100.0f, 156.0f}) {
    if (s.laughing) {
      // Closed, smiling eyes.
      image.strokeArc(cx, eyeY + 6, 11, 200, 340, 4, ink);
      continue;
    }
    if (s.who == Who::Keeper) {
      image.fillEllipse(cx, eyeY, 5, 6, ink); // small, kindly eyes
      image.strokeArc(cx, eyeY + 4, 10, 200, 340, 2.5f, ink);
      continue;
    }
    image.fillEllipse(cx, eyeY, 13, 16, rgb(0xffffff));
    image.fillEllipse(cx + 1, eyeY + 2, 9, 11, s.iris);
    image.fillEllipse(cx + 1, eyeY + 3, 4.5f, 5.5f, rgb(0x101018));
    image.fillEllipse(cx - 3, eyeY - 3, 3, 3, rgb(0xffffff));
    image.strokeArc(cx, eyeY + 2, 15, 205, 335, 3.5f, ink); // upper lid
  }
  // Brows.
  const float browY = eyeY - 24;
  image.strokeLine(86, browY + 2, 112, browY - 1, 4, s.hairDark);
  image.strokeLine(144, browY - 1, 170, browY + 2, 4, s.hairDark);
}

void paintMouth(Image& image, const FaceStyle& s, float mouthY) {
  const Colour ink = rgb(0x5a2020);
  if (s.laughing) {
    image.paint(108, mouthY - 4, 148, mouthY + 20, rgb(0x7a2028), [&](float x, float y) {
      const float u = (x - 128) / 19, v = (y - mouthY + 2) / 20;
      return y >= mouthY - 2 && u * u + v * v <= 1;
    });
    image.fillEllipse(128, mouthY + 11, 10, 5, rgb(0xe07080)); // tongue
    for (float cx : {90.0f, 166.0f}) {
      image.fillEllipse(cx, mouthY - 12, 12, 6, rgb(0xff8080, 0.45f)); // blush
    }
    return;
  }
  image.strokeArc(128, mouthY - 14, 16, 60, 120, 3.5f, ink);
}

void paintFace(Image& image, const FaceStyle& s) {
  image.fillEllipse(128, 128, 124, 124, s.backdrop);
  image.fillEllipse(128, 128, 116, 116, mix(s.backdrop, rgb(0xffffff), 0.15f));
  // Shoulders and neck.
  image.fillEllipse(128, 262, 100, 62, s.clothes);
  image.fillRect(112, 170, 144, 212, mix(s.skin, rgb(0x000000), 0.12f));
  image.fillTriangle(104, 204, 152, 204, 128, 232, s.clothesDark); // collar
  if (s.who == Who::Keeper) {
    image.fillRect(98, 215, 158, 256, rgb(0xe8dcc0)); // apron
    image.fillRect(98, 215, 158, 220, rgb(0xb8a888));
  }
  // Hair behind the head.
  if (s.who == Who::Mabe) {
    image.fillEllipse(72, 150, 26, 70, s.hairDark); // long side locks
    image.fillEllipse(184, 150, 26, 70, s.hairDark);
  }
  if (s.who != Who::Keeper) {
    image.fillEllipse(128, 110, 76, 80, s.hairDark);
  }
  // Head and ears.
  image.fillEllipse(62, 126, 10, 16, s.skin);
  image.fillEllipse(194, 126, 10, 16, s.skin);
  image.fillEllipse(128, 122, 66, 76, s.skin);
  // Hair over the head.
  if (s.who == Who::Keeper) {
    image.fillEllipse(128, 64, 64, 22, s.hair); // a cap
    image.fillRect(64, 64, 192, 74, s.hairDark);
    image.fillEllipse(108, 160, 16, 7, s.hairDark); // moustache
    image.fillEllipse(148, 160, 16, 7, s.hairDark);
  } else {
    image.paint(52, 36, 204, 110, s.hair, [&](float x, float y) {
      const float u = (x - 128) / 74, v = (y - 92) / 56;
      // A fringe with three points.
      const float fringe = 76 + 10 * std::fabs(std::sin((x - 128) * PI / 44));
      return u * u + v * v <= 1 && y < fringe;
    });
    if (s.who == Who::Nero) {
      image.fillTriangle(120, 44, 150, 40, 150, 12, s.hair); // a cowlick
    } else {
      image.fillEllipse(178, 58, 18, 12, rgb(0xf06090)); // a ribbon
      image.fillEllipse(206, 50, 14, 10, rgb(0xf06090));
      image.fillEllipse(192, 56, 6, 6, rgb(0xc03060));
    }
  }
  paintEyes(image, s, 128);
  image.strokeLine(128, 140, 124, 154, 3, mix(s.skin, rgb(0x000000), 0.25f)); // nose
  paintMouth(image, s, 176);
}

FaceStyle neroStyle(bool laughing) {
  return {Who::Nero,     laughing,      rgb(0xf0b070), rgb(0xffdcc0), rgb(0xd04a28),
          rgb(0x8a2c18), rgb(0x2a7a3a), rgb(0x3a5aa8), rgb(0x24386a)};
}

FaceStyle mabeStyle() {
  return {Who::Mabe,     false,         rgb(0x90c8d8), rgb(0xffe2cc), rgb(0x3aa8a0),
          rgb(0x1e6a66), rgb(0x7a3aa0), rgb(0xe0e0e8), rgb(0x8a8aa0)};
}

FaceStyle keeperStyle() {
  return {Who::Keeper,   false,         rgb(0xc8b890), rgb(0xe8c0a0), rgb(0x6a8a4a),
          rgb(0x4a3a2a), rgb(0x3a2a1a), rgb(0x6a4a30), rgb(0x3a2818)};
}

// ---------------------------------------------------------------------------

const std::vector<PaintedPicture>& textureTable() {
  static const std::vector<PaintedPicture> table = {
      {"arc/picture/white.tga", 8, 8, [](Image& i) { i.shade(0, 0, 8, 8, [](int, int) { return rgb(0xffffff); }); }},
      {"arc/system/frame.tga", 64, 64, paintWindowFrame},
      {"arc/picture/frontEnd/フキダシ.tga", 64, 64, paintBalloonFrame},
      {"arc/system/gauge.tga", 32, 32, paintGauge},
      {"arc/chip/湿原/chip.tga", CHIP_SHEET, CHIP_SHEET,
       [](Image& i) { paintChipSheet(i, marshPalette(), 0x5eed0001); }},
      {"arc/chip/夜の湿原/chip.tga", CHIP_SHEET, CHIP_SHEET,
       [](Image& i) { paintChipSheet(i, nightPalette(), 0x5eed0002); }},
      {"arc/chip/影/chip.tga", CHIP_SHEET, CHIP_SHEET, paintShadowSheet},
      {"arc/face/ネロ通常.tga", 256, 256, [](Image& i) { paintFace(i, neroStyle(false)); }},
      {"arc/face/ネロ笑.tga", 256, 256, [](Image& i) { paintFace(i, neroStyle(true)); }},
      {"arc/face/マベ通常.tga", 256, 256, [](Image& i) { paintFace(i, mabeStyle()); }},
      {"arc/face/店主.tga", 256, 256, [](Image& i) { paintFace(i, keeperStyle()); }},
  };
  return table;
}

// Every generated texture: this file's and the windows' and title's.
const std::vector<const std::vector<PaintedPicture>*>& allTables() {
  static const std::vector<const std::vector<PaintedPicture>*> tables = {&textureTable(), &windowPictures(),
                                                                         &titlePictures()};
  return tables;
}

} // namespace

std::vector<std::string> texturePaths() {
  std::vector<std::string> paths;
  for (const std::vector<PaintedPicture>* table : allTables()) {
    for (const PaintedPicture& p : *table) {
      paths.emplace_back(p.path);
    }
  }
  return paths;
}

Image paintTexture(const std::string& path) {
  for (const std::vector<PaintedPicture>* table : allTables()) {
    for (const PaintedPicture& p : *table) {
      if (path == p.path) {
        Image image(p.width, p.height);
        p.paint(image);
        return image;
      }
    }
  }
  throw AssetError("no texture is generated as \"" + path + "\"");
}

} // namespace QmAssets
