#pragma once

#include "erklxml/XercesPlattform.h"

#include <benchmark/benchmark.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>
#include <string>

namespace tavik::bench {

// One bare SAX parse of `xml` with an empty handler and the reader's parser
// features: the floor under what reading the same bytes costs.
inline void leererSaxParseEinmal(const std::string& xml)
{
    tavik::erklxml::XercesPlattform::sicherstellen();
    xercesc::DefaultHandler leer;
    std::unique_ptr<xercesc::SAX2XMLReader> parser(xercesc::XMLReaderFactory::createXMLReader());
    parser->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    parser->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
    parser->setFeature(xercesc::XMLUni::fgXercesCalculateSrcOfs, true);
    parser->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    parser->setContentHandler(&leer);
    parser->setErrorHandler(&leer);
    const xercesc::MemBufInputSource quelle(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "bench", false);
    parser->parse(quelle);
}

// The bare parse as a benchmark of its own. Items are the state's range(0),
// the number of field values the document carries, unless the benchmark has
// no range (mitWerten false).
inline void leererSaxParse(benchmark::State& state, const std::string& xml, bool mitWerten = true)
{
    for (auto _ : state) {
        leererSaxParseEinmal(xml);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    if (mitWerten) state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace tavik::bench
