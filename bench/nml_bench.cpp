// Strict nml parse throughput beside pugixml parsing the same content as XML.
//
// The document is shaped like the game's definition lists: a few thousand
// "member" records, each with attributes of one to five values, cp932 names
// and texts, and nested elements two levels deep. The same records are
// written once as nml and once as XML (attributes hold the comma-separated
// value texts). The run ends with the ratios of the two throughputs, for the
// parse alone and for the parse with the destruction of the tree.

#include "file/nml/NmlElement.h"
#include "util/text/Cp932.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <string>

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

// Each parse builds a tree and destroys it. The destruction is timed only by
// the "_with_destruction" pair, so that both what a reader waits for (the
// parse) and the whole cost of a document are shown.
void nmlStrictParse(benchmark::State& state, bool timeDestruction) {
  const std::string& text = documents().nml;
  for (auto _ : state) {
    NmlElement* root = new NmlElement;
    const int end = root->parse(text.c_str(), 0, true, "bench.txt");
    benchmark::DoNotOptimize(end);
    benchmark::DoNotOptimize(root->childCount("member"));
    if (!timeDestruction) {
      state.PauseTiming();
    }
    delete root;
    if (!timeDestruction) {
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(nmlStrictParse, parse, false)->Name("nml_strict_parse")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nmlStrictParse, whole, true)
    ->Name("nml_strict_parse_with_destruction")
    ->Unit(benchmark::kMillisecond);

void pugixmlParse(benchmark::State& state, bool timeDestruction) {
  const std::string& text = documents().xml;
  for (auto _ : state) {
    pugi::xml_document* document = new pugi::xml_document;
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size());
    benchmark::DoNotOptimize(document->first_child());
    if (!timeDestruction) {
      state.PauseTiming();
    }
    delete document;
    if (!timeDestruction) {
      state.ResumeTiming();
    }
    if (!result) {
      state.SkipWithError("pugixml failed to parse the document");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK_CAPTURE(pugixmlParse, parse, false)->Name("pugixml_parse")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pugixmlParse, whole, true)->Name("pugixml_parse_with_destruction")->Unit(benchmark::kMillisecond);

// Prints as usual, remembers each benchmark's bytes per second and ends with
// the ratio of the nml parser's throughput to pugixml's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end() && run.run_type == Run::RT_Iteration) {
        mRates[run.benchmark_name()] = it->second.value;
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nnml document %.2f MB, XML document %.2f MB\n", documents().nml.size() / 1e6,
                documents().xml.size() / 1e6);
    printRatio("parse", "nml_strict_parse", "pugixml_parse");
    printRatio("parse and destruction", "nml_strict_parse_with_destruction", "pugixml_parse_with_destruction");
  }

private:
  void printRatio(const char* what, const std::string& nmlName, const std::string& xmlName) const {
    const double nml = rateOf(nmlName);
    const double xml = rateOf(xmlName);
    if (nml <= 0 || xml <= 0) {
      return; // filtered out
    }
    std::printf("%s: nml strict %.1f MB/s, pugixml %.1f MB/s, ratio nml / pugixml %.2f (goal: at least 0.5)\n", what,
                nml / 1e6, xml / 1e6, nml / xml);
  }
  double rateOf(const std::string& name) const {
    auto it = mRates.find(name);
    return it == mRates.end() ? 0 : it->second;
  }
  std::map<std::string, double> mRates;
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
