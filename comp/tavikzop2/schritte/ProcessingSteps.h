#pragma once

#include "comp/tavikzop2/schritte/StepContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tavik::plugin2::iface {
class ProcessingEnvironment;
class ProcessingRequest;
class ProcessingResult;
} // namespace tavik::plugin2::iface

namespace tavik::zop2 {

class ZOPDaten;
class ZOPErklDaten;

using tavik::plugin2::iface::ProcessingEnvironment;
using tavik::plugin2::iface::ProcessingRequest;
using tavik::plugin2::iface::ProcessingResult;

// The class name as run-time type information spells it, demangled and with
// its class keyword ("class tavik::zop2::LoopNutzdaten"); countSteps compares
// against this text.
std::string stepTypeName(const std::type_info& type);

// A step over a whole request.
class IProcessingStep {
public:
    virtual ~IProcessingStep() = default;
    virtual uint32_t run(ProcessingRequest& request, const StepContext& context, ProcessingResult& result) = 0;
    virtual uint32_t countSteps(const std::string& typeName) const
    {
        return stepTypeName(typeid(*this)) == typeName ? 1u : 0u;
    }
};

// A step over one data block.
class INutzdatenProcessingStep {
public:
    virtual ~INutzdatenProcessingStep() = default;
    virtual uint32_t run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                         ProcessingResult& result) = 0;
    virtual uint32_t countSteps(const std::string& typeName) const
    {
        return stepTypeName(typeid(*this)) == typeName ? 1u : 0u;
    }
};

// A step over one data block that is a declaration.
class IErklProcessingStep {
public:
    virtual ~IErklProcessingStep() = default;
    virtual uint32_t run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext& context,
                         ProcessingResult& result) = 0;
    virtual uint32_t countSteps(const std::string& typeName) const
    {
        return stepTypeName(typeid(*this)) == typeName ? 1u : 0u;
    }
};

// Owns its children and runs them in the order of adding; counts only them.
template <class T>
class Composite : public T {
public:
    void add(std::unique_ptr<T> step) { kinder_.push_back(std::move(step)); }

    uint32_t countSteps(const std::string& typeName) const override
    {
        uint32_t count = 0;
        for (const auto& child : kinder_) count += child->countSteps(typeName);
        return count;
    }

protected:
    const std::vector<std::unique_ptr<T>>& kinder() const { return kinder_; }

private:
    std::vector<std::unique_ptr<T>> kinder_;
};

// The lines a named composite logs at its start and end, composed once:
// a chain runs many times.
struct StartUndEnde {
    explicit StartUndEnde(const std::string& name)
        : start("Beginne Verarbeitung von " + name), ende("Beende Verarbeitung von " + name)
    {
    }
    std::string start;
    std::string ende;
};

// Runs its children, keeps the merged code and stops at the first code that
// is not ok; logs its start and end with its name at level 1.
class ProcessingSteps : public Composite<IProcessingStep> {
public:
    explicit ProcessingSteps(std::string name) : name_(std::move(name)), zeilen_(name_) {}
    uint32_t run(ProcessingRequest& request, const StepContext& context, ProcessingResult& result) override;
    const std::string& getName() const { return name_; }

private:
    std::string name_;
    StartUndEnde zeilen_;
};

// As ProcessingSteps over one data block; an empty name writes no log lines.
class NutzdatenProcessingSteps : public Composite<INutzdatenProcessingStep> {
public:
    explicit NutzdatenProcessingSteps(std::string name) : name_(std::move(name)), zeilen_(name_) {}
    uint32_t run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                 ProcessingResult& result) override;
    const std::string& getName() const { return name_; }

private:
    std::string name_;
    StartUndEnde zeilen_;
};

// As ProcessingSteps over one declaration.
class ErklProcessingSteps : public Composite<IErklProcessingStep> {
public:
    explicit ErklProcessingSteps(std::string name) : name_(std::move(name)), zeilen_(name_) {}
    uint32_t run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext& context,
                 ProcessingResult& result) override;
    const std::string& getName() const { return name_; }

private:
    std::string name_;
    StartUndEnde zeilen_;
};

// Carries a data block down to a declaration step; a block that is no
// declaration answers 610001017.
class ErklProcessingStepAdapter : public INutzdatenProcessingStep {
public:
    explicit ErklProcessingStepAdapter(std::unique_ptr<IErklProcessingStep> step) : step_(std::move(step)) {}
    uint32_t run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                 ProcessingResult& result) override;
    uint32_t countSteps(const std::string& typeName) const override;

private:
    std::unique_ptr<IErklProcessingStep> step_;
};

// Runs one data-block step over every block of the request in list order,
// with progress reports of kind 30.
class LoopNutzdaten : public IProcessingStep {
public:
    explicit LoopNutzdaten(std::unique_ptr<INutzdatenProcessingStep> step) : step_(std::move(step)) {}
    uint32_t run(ProcessingRequest& request, const StepContext& context, ProcessingResult& result) override;
    uint32_t countSteps(const std::string& typeName) const override;

private:
    std::unique_ptr<INutzdatenProcessingStep> step_;
};

} // namespace tavik::zop2
