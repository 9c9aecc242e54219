// Throughput of the XML stream writer and the Base64 decoder on inputs of
// the size the declaration writer and the key check see.
#include <string>

#include <benchmark/benchmark.h>

#include "util/Base64.h"
#include "util/XmlStreamWriter.h"

namespace {

void writeFields(benchmark::State& state)
{
    const int fields = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::string out;
        tavik::util::xml::XmlStreamWriter w(out, "UTF-8", true);
        w.writeStartDocument();
        w.setDefaultNamespace("http://example.org/ns");
        w.writeStartElement("Nutzdaten");
        for (int i = 0; i < fields; ++i) {
            w.writeStartElement("Feld");
            w.writeAttribute("nr", "6000017");
            w.writeAttribute("lfdNr", "1");
            w.writeCharacters(i % 8 == 0 ? "M\xC3\xBCller & S\xC3\xB6hne <GmbH>" : "1234,56");
            w.writeEndElement();
        }
        w.writeEndDocument();
        benchmark::DoNotOptimize(out.data());
        state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(out.size()));
    }
}
BENCHMARK(writeFields)->Arg(100)->Arg(5000);

void decodeBase64(benchmark::State& state)
{
    // A key of the size of a public key, wrapped at 76 characters.
    std::string text;
    for (int i = 0; i < state.range(0); ++i) {
        text += "TWFuIGlzIGRpc3Rpbmd1aXNoZWQsIG5vdCBvbmx5IGJ5IGhpcyByZWFzb24sIGJ1dCBieSB0aGlz\r\n";
    }
    for (auto _ : state) {
        std::string bytes = tavik::util::base64Decode(text);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(decodeBase64)->Arg(8)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
