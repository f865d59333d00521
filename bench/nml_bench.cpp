// Reading a definition list: the strict nml parse plus every value of every
// attribute read as a number, in records per second, beside pugixml parsing
// the same records as XML plus every attribute's comma-separated pieces read
// with std::from_chars. Both sides build their tree, read it and free it in
// each timed iteration, as a list is read at start-up; the parse alone is
// shown too, as a secondary figure.
//
// The document is shaped like the game's definition lists: a few thousand
// "member" records, each with attributes of one to five values, cp932 names
// and texts, and nested elements two levels deep. The same records are
// written once as nml and once as XML (attributes hold the comma-separated
// value texts). Before timing, both readings of the numeric keys are checked
// to give the same records, values and sum.

#include "BenchMain.h"
#include "file/nml/NmlElement.h"
#include "util/text/Cp932.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Documents {
  std::string nml;
  std::string xml;
};

// A small deterministic generator, so that both documents and every run
// hold the same content.
class Numbers {
public:
  unsigned next() {
    mState = mState * 1664525u + 1013904223u;
    return mState >> 8;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<unsigned>(n)); }

private:
  unsigned mState = 12345u;
};

const char* const words[] = {"ネロ"_sj, "マベ"_sj,   "表示"_sj,   "ソード"_sj,   "ボム"_sj,
                             "影"_sj,   "炎の弾"_sj, "回復薬"_sj, "エサ回収"_sj, "府中"_sj};

// Joins pieces by appending (GCC 12 warns wrongly on chains of operator+).
template <class... Pieces>
std::string join(const Pieces&... pieces) {
  std::string text;
  (text.append(pieces), ...);
  return text;
}

std::string word(Numbers& numbers) { return words[numbers.below(10)]; }

std::string numberList(Numbers& numbers, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      text += ',';
    }
    text.append(std::to_string(numbers.below(2000) - 200));
    if (numbers.below(4) == 0) {
      text += '.';
      text.append(std::to_string(numbers.below(100)));
    }
  }
  return text;
}

// One attribute in both forms.
void attribute(Documents& d, int depth, const std::string& name, const std::string& values) {
  d.nml.append(static_cast<std::size_t>(depth), '\t');
  d.nml.append(join(name, std::string(" "), values, std::string(";\r\n")));
  d.xml.append(join(std::string(" "), name, std::string("=\""), values, std::string("\"")));
}

Documents makeDocuments(std::size_t targetBytes) {
  Documents d;
  d.xml = "<?xml version=\"1.0\"?>\r\n<root>\r\n";
  Numbers numbers;
  for (int member = 0; d.nml.size() < targetBytes; ++member) {
    const std::string index = std::to_string(member);
    d.nml.append("member{\r\n");
    d.xml.append("\t<member");
    attribute(d, 1, "name", join(word(numbers), index));
    attribute(d, 1, "help",
              join(word(numbers), std::string("の説明、"_sj), word(numbers), std::string("と"_sj), word(numbers)));
    attribute(d, 1, "HP", numberList(numbers, 5));
    attribute(d, 1, "position", numberList(numbers, 3));
    attribute(d, 1, "model", join(std::string("unit/"), word(numbers), std::string(",main")));
    attribute(d, 1, "price", std::to_string(numbers.below(100000)));
    attribute(d, 1, "removable", numbers.below(2) ? "true" : "false");
    d.xml.append(">\r\n");
    const int weapons = 1 + numbers.below(3);
    for (int w = 0; w < weapons; ++w) {
      d.nml.append("\tweapon{\r\n");
      d.xml.append("\t\t<weapon");
      attribute(d, 2, "reload", std::to_string(numbers.below(60)));
      attribute(d, 2, "attack", numberList(numbers, 5));
      attribute(d, 2, "user", word(numbers));
      d.xml.append(">\r\n");
      d.nml.append("\t\tarts{\r\n");
      d.xml.append("\t\t\t<arts");
      attribute(d, 3, "shell", join(word(numbers), std::string("弾"_sj)));
      attribute(d, 3, "angle", numberList(numbers, 3));
      attribute(d, 3, "interval", std::to_string(numbers.below(30)));
      d.xml.append("/>\r\n");
      d.nml.append("\t\t}\r\n\t}\r\n");
      d.xml.append("\t\t</weapon>\r\n");
    }
    d.nml.append("}\r\n");
    d.xml.append("\t</member>\r\n");
  }
  d.xml.append("</root>\r\n");
  return d;
}

const Documents& documents() {
  static const Documents d = makeDocuments(4u << 20);
  return d;
}

// What one reading of a document found: records (top-level members),
// values read, and the sum of every number read. checkedSum adds only the
// values of the keys that hold numbers, where both readers must agree.
struct Reading {
  long records = 0;
  long values = 0;
  double sum = 0;
  double checkedSum = 0;
};

const char* const numericKeys[] = {"HP", "position", "price", "reload", "attack", "angle", "interval"};

bool isNumericKey(std::string_view name) {
  for (const char* key : numericKeys) {
    if (name == key) {
      return true;
    }
  }
  return false;
}

// Every value of every attribute of the element and its descendants, as the
// definition readers read them (getFloat per value).
template <bool check>
void readNmlElement(const NmlElement& element, Reading& reading) {
  for (const NmlAttribute* a = element.firstAttribute(); a; a = a->nextInDocument()) {
    const int count = a->valueCount();
    const bool numeric = check && isNumericKey(a->name());
    for (int i = 0; i < count; ++i) {
      const float value = a->getFloat(i);
      reading.sum += value;
      if (numeric) {
        reading.checkedSum += value;
      }
    }
    reading.values += count;
  }
  for (const NmlElement* c = element.firstChild(); c; c = c->nextInDocument()) {
    readNmlElement<check>(*c, reading);
  }
}

template <bool check>
Reading readNml(const std::string& text) {
  NmlElement root;
  root.parse(text.c_str(), 0, true, "bench.txt");
  Reading reading;
  for (const NmlElement* member = root.firstChild(); member; member = member->nextInDocument()) {
    ++reading.records;
    readNmlElement<check>(*member, reading);
  }
  return reading;
}

// The pieces between commas, each read with from_chars (a piece that is
// not a number reads as 0, as nml reads text without digits).
template <bool check>
void readXmlNode(const pugi::xml_node& node, Reading& reading) {
  for (const pugi::xml_attribute& a : node.attributes()) {
    const bool numeric = check && isNumericKey(a.name());
    const char* p = a.value();
    for (;;) {
      const char* end = std::strchr(p, ',');
      const char* pieceEnd = end ? end : p + std::strlen(p);
      float value = 0;
      std::from_chars(p, pieceEnd, value);
      reading.sum += value;
      if (numeric) {
        reading.checkedSum += value;
      }
      ++reading.values;
      if (!end) {
        break;
      }
      p = end + 1;
    }
  }
  for (const pugi::xml_node& c : node.children()) {
    readXmlNode<check>(c, reading);
  }
}

template <bool check>
Reading readXml(const std::string& text) {
  pugi::xml_document document;
  if (!document.load_buffer(text.data(), text.size())) {
    return Reading();
  }
  Reading reading;
  for (const pugi::xml_node& member : document.child("root").children()) {
    ++reading.records;
    readXmlNode<check>(member, reading);
  }
  return reading;
}

// Both readers find the same records, values and numbers.
bool readingsAgree() {
  static const bool agree = [] {
    const Reading nml = readNml<true>(documents().nml);
    const Reading xml = readXml<true>(documents().xml);
    const bool same =
        nml.records > 0 && nml.records == xml.records && nml.values == xml.values && nml.checkedSum == xml.checkedSum;
    if (!same) {
      std::fprintf(stderr, "readings differ: nml %ld records, %ld values, sum %.3f; xml %ld, %ld, %.3f\n", nml.records,
                   nml.values, nml.checkedSum, xml.records, xml.values, xml.checkedSum);
    }
    return same;
  }();
  return agree;
}

void setRecordsProcessed(benchmark::State& state, long records) {
  state.counters["records_per_second"] = benchmark::Counter(
      static_cast<double>(records) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void nmlRead(benchmark::State& state) {
  if (!readingsAgree()) {
    state.SkipWithError("the nml and XML readings differ");
    return;
  }
  const std::string& text = documents().nml;
  long records = 0;
  for (auto _ : state) {
    const Reading reading = readNml<false>(text);
    benchmark::DoNotOptimize(reading.sum);
    records = reading.records;
  }
  setRecordsProcessed(state, records);
}
BENCHMARK(nmlRead)->Name("nml_read_list")->Unit(benchmark::kMillisecond);

void pugixmlRead(benchmark::State& state) {
  if (!readingsAgree()) {
    state.SkipWithError("the nml and XML readings differ");
    return;
  }
  const std::string& text = documents().xml;
  long records = 0;
  for (auto _ : state) {
    const Reading reading = readXml<false>(text);
    benchmark::DoNotOptimize(reading.sum);
    records = reading.records;
  }
  setRecordsProcessed(state, records);
}
BENCHMARK(pugixmlRead)->Name("pugixml_read_list")->Unit(benchmark::kMillisecond);

// The parse alone (the tree freed outside the timing), for comparison.
void nmlStrictParse(benchmark::State& state) {
  const std::string& text = documents().nml;
  for (auto _ : state) {
    NmlElement* root = new NmlElement;
    const int end = root->parse(text.c_str(), 0, true, "bench.txt");
    benchmark::DoNotOptimize(end);
    state.PauseTiming();
    delete root;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(nmlStrictParse)->Name("nml_strict_parse")->Unit(benchmark::kMillisecond);

void pugixmlParse(benchmark::State& state) {
  const std::string& text = documents().xml;
  for (auto _ : state) {
    pugi::xml_document* document = new pugi::xml_document;
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size());
    benchmark::DoNotOptimize(document->first_child());
    state.PauseTiming();
    delete document;
    state.ResumeTiming();
    if (!result) {
      state.SkipWithError("pugixml failed to parse the document");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(pugixmlParse)->Name("pugixml_parse")->Unit(benchmark::kMillisecond);

// Prints as usual, remembers each benchmark's rate (the median of its runs)
// and ends with the ratios of ours to pugixml's.
class RatioReporter : public QmBench::FiguresReporter {
public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nnml document %.2f MB, XML document %.2f MB\n", documents().nml.size() / 1e6,
                documents().xml.size() / 1e6);
    printRatio("reading a list (parse, every value as a number, free)", "records/s", "nml_read_list",
               "pugixml_read_list", "goal: at least 1.0");
    printRatio("parse alone", "MB/s", "nml_strict_parse", "pugixml_parse", "secondary");
  }

private:
  void printRatio(const char* what, const char* unit, const std::string& nmlName, const std::string& xmlName,
                  const char* goal) const {
    const double nml = rateOf(nmlName);
    const double xml = rateOf(xmlName);
    if (nml <= 0 || xml <= 0) {
      return; // filtered out or skipped
    }
    const double scale = std::string_view(unit) == "MB/s" ? 1e-6 : 1.0;
    std::printf("%s: nml %.1f %s, pugixml %.1f %s, ratio nml / pugixml %.2f (%s)\n", what, nml * scale, unit,
                xml * scale, unit, nml / xml, goal);
  }
  // Records or bytes per second, whichever the benchmark counts.
  double rateOf(const std::string& name) const {
    const double records = counter(name, "records_per_second");
    return records > 0 ? records : counter(name, "bytes_per_second");
  }
};

} // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return QmBench::runMedianOfFive(argc, argv, reporter);
}
