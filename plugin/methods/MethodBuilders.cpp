// The builder of every method, by item name: attributes, validity and body.

#include <array>
#include <string_view>

#include "frame/HostLookups.hpp"
#include "frame/ItemBuilders.hpp"
#include "hostmodel/Value.hpp"
#include "methods/JoinedText.hpp"
#include "methods/MethodAttributes.hpp"
#include "methods/MethodBodies.hpp"

namespace dd::plugin {
namespace {

using methods::attributesOf;
using methods::MethodDescription;
namespace Flag = methods::MethodClassFlag;

// StopSimulation is offered only while the host holds a simulation value other than 0;
// Empty and Null (no comparison result) count as no simulation. The method is marked valid
// first, so a failed lookup leaves it valid.
std::shared_ptr<IDDMethod> stopSimulationValidity(const KernelPtr& kernel, const ComponentModelPtr&,
                                                  std::shared_ptr<IDDMethod>& method) {
  deref(method).SetValid(kTrue);
  const Value simulation = readCurrentValue(kernel, "simulation_value");
  deref(method).SetValid(toBoolean(isNotEqual(simulation, Value::Integer(0))));
  return method;
}

// The label of __ZEL__ResetCCFMethod is kept in its two language pieces.
constexpr std::string_view kResetCcfLabelEnglish = "|en|Clear Configuration Changed Flag";
constexpr std::string_view kResetCcfLabelGerman = "|de|Löschen des Konfigurationsmerkers";

// clang-format off
constexpr MethodDescription kStopSimulation{
    "Stop simulation|de|Simulation beenden", std::nullopt, Flag::kSimulation, &stopSimulationValidity};
constexpr MethodDescription kPerformResetConfiguration{
    "Reset device state|de|Gerätestatus zurücksetzen", std::nullopt, Flag::kReset};
constexpr MethodDescription kPerformMasterReset{
    "Reset device|de|Reset", std::nullopt, Flag::kReset};
constexpr MethodDescription kResetCcfMethod{
    JoinedText<kResetCcfLabelEnglish, kResetCcfLabelGerman>::kText,
    "|en|Clear the Configuration Changed Flag of the device. It has to be cleared manually.|de|Zurücksetzen des Konfigurationsmerkers (Configuration Changed Flag). Es muss vom Anwender manuell zurückgesetzt werden.",
    Flag::kConfigurationFlag};
constexpr MethodDescription kHeaderStatusUpdate{
    "Updates header Status", std::nullopt, Flag::kHeaderUpdate};

constexpr std::array<NamedBuilder<MethodBuilder>, 5> kRows = {{
    {"StopSimulation",              {&attributesOf<kStopSimulation>,            kStopSimulation.validity, &methods::stopSimulation}},
    {"perform_reset_configuration", {&attributesOf<kPerformResetConfiguration>, nullptr,                 &methods::performResetConfiguration}},
    {"perform_master_reset",        {&attributesOf<kPerformMasterReset>,        nullptr,                 &methods::performMasterReset}},
    {"__ZEL__ResetCCFMethod",       {&attributesOf<kResetCcfMethod>,            nullptr,                 &methods::resetConfigurationChangedFlag}},
    {"header_status_update",        {&attributesOf<kHeaderStatusUpdate>,        nullptr,                 &methods::headerStatusUpdate}},
}};
// clang-format on

}  // namespace

constinit const MethodBuilderTable kMethodBuilders{kMethodNames, kRows};

}  // namespace dd::plugin
