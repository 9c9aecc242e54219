#pragma once

#include "rules/iface/IErgebnis.h"
#include "util/NameTable.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {
class IIdentifier;
class IMetaDatenartVZApp;
class IMetaFeld;
} // namespace kavronrules_48_0

namespace tavik::plugin2::iface {
class ProcessingEnvironment;
class ProcessingResult;
class ResultEintrag;
} // namespace tavik::plugin2::iface

namespace tavik::zop2 {

class ZOPDaten;
class ZOPErklDaten;

using Kontext = std::vector<std::pair<std::string, std::string>>;

// What the metadata say about the findings of each field name: the line
// number and the index fields along its path, asked once per name and run.
// The index fields are the same for every run over the same metadata and
// may come from the runs before (Pfade); the line is read at each run
// (a store that serves several tells it so by neuerLauf). Serves one run
// at a time.
class ZopBefundNamen {
public:
    // An index field on a finding's path: where its value lies and what the
    // context calls it.
    struct IndexFeld {
        std::string pfad;
        std::size_t ebenen;
        std::string label;
        std::optional<std::string> svalue;
        bool container = false;
    };
    using IndexFelder = std::shared_ptr<const std::vector<IndexFeld>>;
    struct Info {
        std::string zeilennummer;
        IndexFelder indexFelder;
        // The metadata's field for the name, null for none, and the run
        // whose line zeilennummer is.
        const kavronrules_48_0::IMetaFeld* feld = nullptr;
        uint64_t lauf = 0;
    };

    // The index fields along the paths of the names, for every run over the
    // same metadata and view, shared by concurrent runs, with the field the
    // metadata give for the name (null for none): the metadata's fields do
    // not change, so a run need not look its field up by name again, but a
    // field's line number may, and each run reads it. Bound to the metadata
    // and view it is first asked for.
    class Pfade {
    public:
        struct Gemerkt {
            IndexFelder indexFelder;
            const kavronrules_48_0::IMetaFeld* feld = nullptr;
        };
        // Null when bound to other metadata or another view.
        Pfade* fuer(const kavronrules_48_0::IMetaDatenartVZApp& meta, bool containerGeliefert);
        // streu: the name's hash as tavik::util::hashText gives it.
        std::optional<Gemerkt> find(const std::string& name, uint64_t streu) const;
        void remember(const std::string& name, uint64_t streu, Gemerkt gemerkt);

    private:
        std::mutex sperre_;
        const kavronrules_48_0::IMetaDatenartVZApp* meta_ = nullptr;
        bool containerGeliefert_ = false;
        tavik::util::SharedNameTable<Gemerkt> felder_{8192};
    };

    // containerGeliefert as for ZopErgebnisAdapter; pfade, when given, keeps
    // the index fields for the runs after this one.
    ZopBefundNamen(const kavronrules_48_0::IMetaDatenartVZApp& meta, bool containerGeliefert, Pfade* pfade = nullptr);

    const kavronrules_48_0::IMetaDatenartVZApp* getMeta() const { return meta_; }
    bool getContainerGeliefert() const { return containerGeliefert_; }

    // The answer for the name: kept from an earlier finding, else taken
    // from the metadata and kept when there is room, else put into
    // ungemerkt, which the caller holds for as long as it uses the answer.
    const Info& info(const std::string& name, std::vector<std::unique_ptr<const Info>>& ungemerkt);

    // From now on the answers kept are those of a new run: each name's line
    // is read again at its first finding, as a new store would read it.
    void neuerLauf() { ++lauf_; }

private:
    Info ausMeta(const std::string& name, uint64_t streu) const;
    // The line of the field for this run into info; a name the metadata
    // knew no field for is asked for again.
    void liesZeile(const std::string& name, Info& info) const;
    const kavronrules_48_0::IMetaFeld* feldAusMeta(const std::string& name) const;
    IndexFelder indexFelderAusMeta(const std::string& name) const;

    const kavronrules_48_0::IMetaDatenartVZApp* meta_;
    bool containerGeliefert_;
    Pfade* pfade_;
    // The names of findings are the catalogue's, but unknown names of a
    // delivery reach it too: no more than a bounded number is kept.
    tavik::util::NameTable<uint32_t> namen_;
    // A deque does not move its elements: the answers handed out stay.
    std::deque<Info> infos_;
    uint64_t lauf_ = 0;
};

// The result sink of one validator run: every error and hint becomes an
// entry of the host's result collector; infos are dropped, and in a test
// case so is the error "testIDNummer".
class ZopErgebnisAdapter : public kavronrules_48_0::IErgebnis {
public:
    // containerGeliefert: the name of a container reads as "x", so that a
    // context without content still counts as delivered (the empty-context
    // check's view of the block). namen: answers kept from earlier runs,
    // used when they are of the same metadata and view; else the adapter
    // asks the metadata itself once per name.
    ZopErgebnisAdapter(tavik::plugin2::iface::ProcessingEnvironment& environment, ZOPDaten& daten,
                       const kavronrules_48_0::IMetaDatenartVZApp& meta,
                       tavik::plugin2::iface::ProcessingResult& result, bool containerGeliefert = false,
                       ZopBefundNamen* namen = nullptr);
    ~ZopErgebnisAdapter() override;

    void addInfo(const std::string& kategorie, const std::string& schluessel, const kavronrules_48_0::IIdentifier& id,
                 const std::string& text) override;
    void addHinweis(const std::string& kategorie, const std::string& schluessel,
                    const kavronrules_48_0::IIdentifier& id, const std::string& text) override;
    void addFehler(const std::string& kategorie, const std::string& schluessel, const kavronrules_48_0::IIdentifier& id,
                   const std::string& text) override;
    uint32_t getAnzahlFehler() const override;

    // As the two above; the further argument is not used.
    virtual void addHinweis(const std::string& kategorie, const std::string& schluessel,
                            const kavronrules_48_0::IIdentifier& id, const std::string& weiteres,
                            const std::string& text);
    virtual void addFehler(const std::string& kategorie, const std::string& schluessel,
                           const kavronrules_48_0::IIdentifier& id, const std::string& weiteres,
                           const std::string& text);

    int32_t getAnzahlHinweise() const { return anzahlHinweise_; }

    // The labels and values of the index fields of the containers on the
    // field's path, outermost first.
    Kontext sammleKontext(const kavronrules_48_0::IIdentifier& id) const;

private:
    using NamensInfo = ZopBefundNamen::Info;
    using IndexFeld = ZopBefundNamen::IndexFeld;
    const NamensInfo& namensInfo(const kavronrules_48_0::IIdentifier& id) const;
    Kontext kontextAus(const NamensInfo& info, const kavronrules_48_0::IIdentifier& id) const;
    void befuelle(tavik::plugin2::iface::ResultEintrag& eintrag, const std::string& kategorie,
                  const std::string& schluessel, const kavronrules_48_0::IIdentifier& id, const std::string& text);
    // A number's text, which keeps its room from finding to finding and is
    // written anew only for another number.
    struct Zahltext {
        std::string text;
        int32_t zahl = 0;
        bool gilt = false;
    };
    static const std::string& alsText(Zahltext& puffer, int32_t zahl);

    bool istA12DV_;
    bool istTestfall_;
    ZOPDaten* daten_;
    tavik::plugin2::iface::ProcessingResult* result_;
    int32_t anzahlHinweise_ = 0;
    int32_t anzahlFehler_ = 0;
    const ZOPErklDaten* erkl_;
    ZopBefundNamen* namen_;
    std::unique_ptr<ZopBefundNamen> eigeneNamen_;
    // The answers the store had no room for, for this run.
    mutable std::vector<std::unique_ptr<const NamensInfo>> ungemerkt_;
    // Findings come in runs of one name: the last hit answers the next one
    // without hashing the name (the store's entries do not move).
    mutable std::string letzterName_;
    mutable const NamensInfo* letzteInfo_ = nullptr;
    mutable std::string letzteFeldkennung_;
    Zahltext indexText_;
    Zahltext lfdNrText_;
    Zahltext usbText_;
};

} // namespace tavik::zop2
