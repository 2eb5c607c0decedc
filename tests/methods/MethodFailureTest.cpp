// Method bodies and attributes that meet bad answers from the host: abort lists that name
// unknown items or items that are no methods, kernels that answer something else, method
// contexts without both interfaces. Each ends the operation with a host-visible error at
// the point where it arises, and what ran before stays done.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "LoadedComponent.hpp"
#include "MethodSteps.hpp"
#include "hostmodel/ItemKind.hpp"
#include "runtime/HostClasses.hpp"

namespace dd::testing {
namespace {

using host::MethodScript;

// One row of the abort-list table: the entries the host's AbortMethods answers, the error number
// and source the run must end with, and the builtins logged up to the failure.
struct AbortListCase {
  std::string label;
  std::vector<host::ScriptedItemId> abortList;
  // Compared with Error::number(). The rows use errc::kNothing for names the host cannot resolve
  // and errc::kNoInterface for items that resolve to a variable or a collection.
  std::int32_t error;
  // Compared with Error::source(). It is "IDDReference" for the two unresolved rows and
  // "IDDMethod" for the rows whose entry resolves to something other than a method.
  std::string source;
  /// The builtins of the run up to the failure.
  std::vector<std::string> steps;
};

// gtest names a failing case by its label.
void PrintTo(const AbortListCase& c, std::ostream* out) {
  *out << c.label;
}

// The builtins perform_master_reset logs with abort state 1, up to and including its AbortMethods
// call. The first four rows fail at that point, so nothing else is logged.
const std::vector<std::string> kMasterResetUpToTheAbortList = {
    "perform_master_reset CreateMethodContext", "perform_master_reset SendCommand(42)",
    "perform_master_reset GetAbortState -> 1", "perform_master_reset AbortMethods"};

// Appends to a copy, so the shared prefix stays as it is.
// masterResetThen(kNestedResetConfiguration) gives the 4 prefix lines followed by the 4 nested
// lines.
std::vector<std::string> masterResetThen(const std::vector<std::string>& more) {
  auto lines = kMasterResetUpToTheAbortList;
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The nested run of perform_reset_configuration, indented as depth 1 by step(). It reads abort
// state 0 and so goes on to SaveValues instead of aborting.
const std::vector<std::string> kNestedResetConfiguration = {
    "  perform_reset_configuration CreateMethodContext",
    "  perform_reset_configuration SendCommand(38)",
    "  perform_reset_configuration GetAbortState -> 0", "  perform_reset_configuration SaveValues"};

// clang-format off
const AbortListCase kAbortListCases[] = {
    {"UnknownName", {{"no_such_method"}}, errc::kNothing, "IDDReference", kMasterResetUpToTheAbortList},
    {"VariableNameAsMethod", {{"tag"}}, errc::kNothing, "IDDReference", kMasterResetUpToTheAbortList},
    {"Variable", {{"tag", ItemKind::kVariable}}, errc::kNoInterface, "IDDMethod", kMasterResetUpToTheAbortList},
    {"Collection", {{"pv", ItemKind::kCollection}}, errc::kNoInterface, "IDDMethod", kMasterResetUpToTheAbortList},
    {"EntriesBeforeTheBadOneHaveRun", {{"perform_reset_configuration"}, {"tag", ItemKind::kVariable}, {"StopSimulation"}},
     errc::kNoInterface, "IDDMethod", masterResetThen(kNestedResetConfiguration)},
};
// clang-format on

class AbortListTest : public PreparedComponentTest,
                      public ::testing::WithParamInterface<AbortListCase> {};

// The EntriesBeforeTheBadOneHaveRun row shows that perform_reset_configuration runs fully before
// the variable entry fails. StopSimulation, listed after that entry, never appears in the log.
TEST_P(AbortListTest, FailsTheRunBeforeTheBadEntry) {
  const AbortListCase& c = GetParam();
  // The first script field supplies the abort state that the log shows as GetAbortState -> 1. That
  // state sends the body to its abort list, which is the row's.
  const auto run = host().runMethod("perform_master_reset", MethodScript{{1}, c.abortList, 0});
  // ASSERT stops the test here, because run.error is dereferenced below and is only meaningful for
  // a run that did not complete.
  ASSERT_FALSE(run.completed());
  EXPECT_EQ(run.error->number(), c.error) << run.error->what();
  EXPECT_EQ(run.error->source(), c.source);
  EXPECT_EQ(steps(*run.log), c.steps);
}

// The generator names each instance by its label, so every label must be a valid gtest name. All
// labels in the table are single CamelCase words.
INSTANTIATE_TEST_SUITE_P(Entries, AbortListTest, ::testing::ValuesIn(kAbortListCases),
                         [](const auto& test) { return test.param.label; });

// A kernel that answers as the host's does, except where a test says otherwise.
class ScriptedKernel final : public IDDKernel {
 public:
  // Wraps the host's kernel. Every call without a test override is forwarded to inner_.
  explicit ScriptedKernel(std::shared_ptr<IDDKernel> inner) : inner_(std::move(inner)) {}

  // When set, each replaces inner_'s answer for every id. Left empty, the host's kernel answers.
  // Tests reassign them between runs to change the answer.
  std::function<ObjectPtr(std::shared_ptr<IDDItemId>)> getMethod;
  std::function<ObjectPtr(std::shared_ptr<IDDItemId>)> getVariable;

  ObjectPtr GetVariable(std::shared_ptr<IDDItemId> id) override {
    return getVariable ? getVariable(id) : inner_->GetVariable(id);
  }
  ObjectPtr GetMethod(std::shared_ptr<IDDItemId> id) override {
    return getMethod ? getMethod(id) : inner_->GetMethod(id);
  }
  ObjectPtr GetItemArray(std::shared_ptr<IDDItemId> id) override {
    return inner_->GetItemArray(id);
  }
  ObjectPtr GetCollection(std::shared_ptr<IDDItemId> id) override {
    return inner_->GetCollection(id);
  }
  std::shared_ptr<IDDReference> GetArrayElement(ObjectPtr base, const Value& index) override {
    return inner_->GetArrayElement(std::move(base), index);
  }
  std::shared_ptr<IDDReference> GetCollectionMember(ObjectPtr base, const Value& member) override {
    return inner_->GetCollectionMember(std::move(base), member);
  }

 private:
  std::shared_ptr<IDDKernel> inner_;
};

// Gives each test a fresh ScriptedKernel, because SetUp runs before every test.
class ScriptedKernelTest : public PreparedComponentTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first, because host() must be prepared before its kernel can be wrapped.
    PreparedComponentTest::SetUp();
    kernel = std::make_shared<ScriptedKernel>(host().kernel());
  }

  std::shared_ptr<ScriptedKernel> kernel;

  // ExecuteMethodBody with the scripted kernel, as the host starts a method.
  std::optional<Error> execute(const std::string& method, MethodScript script) {
    // Starts a new run with the script before the body executes. runSteps reads currentRun(), so
    // after a second execute it reports only that call's builtins.
    host().componentModel()->startRun(std::move(script));
    std::string name = method;
    std::shared_ptr<IDDReference> object = host().method(method)->Reference();
    Boolean inAbort = kFalse;
    // An Error thrown anywhere in the body becomes the result. std::nullopt means the body
    // completed.
    try {
      host().dataModel()->ExecuteMethodBody(kernel, host().componentModel(), name, object, inAbort);
    } catch (const Error& e) {
      return e;
    }
    return std::nullopt;
  }

  std::vector<std::string> runSteps() { return steps(*host().componentModel()->currentRun()->log); }
};

// The second pass over the abort list only resolves its entries: Nothing is accepted, an
// object that is no method fails the body once every abort method has run.
TEST_F(ScriptedKernelTest, SecondPassAcceptsNothingButNotAnotherKindOfObject) {
  const MethodScript script{{1}, {{"perform_reset_configuration"}}, 0};
  // The expected log is the master-reset prefix, the nested run, and then a second AbortMethods
  // from perform_master_reset, which is the second pass over the list.
  const auto expected = [] {
    auto lines = masterResetThen(kNestedResetConfiguration);
    lines.push_back("perform_master_reset AbortMethods");
    return lines;
  }();

  // With Nothing for every GetMethod, the nested run is still logged and no error is raised. So
  // the first pass does not depend on this answer, and the second pass accepts Nothing.
  kernel->getMethod = [](std::shared_ptr<IDDItemId>) { return ObjectPtr(); };
  EXPECT_FALSE(execute("perform_master_reset", script).has_value());
  EXPECT_EQ(runSteps(), expected);

  const ObjectPtr variable = host().variable("tag");
  // With a variable as the answer, the log is unchanged but the run ends in kNoInterface from
  // IDDMethod. So the failure comes only after the second AbortMethods call.
  kernel->getMethod = [&](std::shared_ptr<IDDItemId>) { return variable; };
  const auto error = execute("perform_master_reset", script);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->number(), errc::kNoInterface);
  EXPECT_EQ(error->source(), "IDDMethod");
  EXPECT_EQ(runSteps(), expected);
}

// A failed lookup of simulation_value ends the build after the method was marked valid.
TEST_F(ScriptedKernelTest, StopSimulationWithoutItsVariableFailsLeavingTheMethodValid) {
  struct Case {
    std::string label;
    ObjectPtr answer;
    std::int32_t error;
  };
  // The two answers for the simulation_value lookup. Nothing must raise errc::kNothing, and a
  // method object must raise errc::kNoInterface.
  const Case cases[] = {
      {"Nothing", nullptr, errc::kNothing},
      {"a method", host().method("perform_master_reset"), errc::kNoInterface},
  };
  auto& model = *host().dataModel();
  for (const Case& c : cases) {
    // Captures c by reference and replaces the answer for every variable id. It is reassigned for
    // each case.
    kernel->getVariable = [&](std::shared_ptr<IDDItemId>) { return c.answer; };
    const auto method = host().method("StopSimulation");
    // Both entry points, attributes and then validity alone, must fail the same way for each
    // answer.
    for (const bool attributes : {true, false}) {
      // Cleared before each call, so the later valid() check shows that this call set it.
      method->SetValid(kFalse);
      std::string name = "StopSimulation";
      std::shared_ptr<IDDMethod> object = method;
      try {
        if (attributes) {
          model.ComputeMethodAttrs(kernel, host().componentModel(), name, object);
        } else {
          model.ComputeMethodValidity(kernel, host().componentModel(), name, object);
        }
        // Reached only when neither call throws.
        ADD_FAILURE() << c.label << ": no error";
      } catch (const Error& e) {
        EXPECT_EQ(e.number(), c.error) << c.label;
      }
      // The method ends marked valid even though the build failed. Its label is still unset, so
      // the failed lookup stops the build before any label is set.
      EXPECT_TRUE(method->valid()) << c.label;
      EXPECT_EQ(method->label(), std::nullopt) << c.label;
    }
  }
}

// A context that answers IDDMethodContext only, and records what it is asked.
class ContextWithoutEx final : public IDDMethodContext {
 public:
  // Builtin names in the order this context was asked for them.
  std::vector<std::string> called;

  // Answers abort state 0 and an empty abort list, so a body that got this far would take its
  // ordinary path.
  void GetAbortState(std::int16_t& state) override {
    called.emplace_back("GetAbortState");
    state = 0;
  }
  std::shared_ptr<IDDItemIdList> AbortMethods() override {
    called.emplace_back("AbortMethods");
    return rt::New<IDDItemIdList>();
  }
  Boolean AssignFloat(std::string_view, double) override { return note("AssignFloat"); }
  Boolean AssignInteger(std::string_view, std::int16_t) override { return note("AssignInteger"); }
  Boolean AssignVariable(std::string_view, std::string_view) override {
    return note("AssignVariable");
  }
  std::int16_t GetIntegerValue(std::string_view) override { return note("GetIntegerValue"); }
  std::int32_t SaveValues() override { return note("SaveValues"); }
  std::int32_t SendCommand(std::int16_t) override { return note("SendCommand"); }
  std::int32_t SendCommandWithStatus(std::int16_t, std::shared_ptr<IDDByteBuffer>&) override {
    return note("SendCommandWithStatus");
  }
  void ReportResponseCode(std::int16_t, std::int16_t) override { note("ReportResponseCode"); }
  void SetAllHandlingA(std::int32_t) override { note("SetAllHandlingA"); }
  void SetAllHandlingB(std::int32_t) override { note("SetAllHandlingB"); }
  void SetMaskHandlingA(std::int32_t, std::int32_t) override { note("SetMaskHandlingA"); }
  void SetMaskHandlingB(std::int32_t, std::int32_t) override { note("SetMaskHandlingB"); }

 private:
  // Records the builtin and answers 0, which each override returns as its own return type.
  std::int16_t note(const char* builtin) {
    called.emplace_back(builtin);
    return 0;
  }
};

// A component model whose method contexts are whatever the test gives it.
class ScriptedComponentModel final : public IComponentModel {
 public:
  // Forwards Items and DiagnosticLog to inner_. context_ answers every CreateMethodContext.
  ScriptedComponentModel(std::shared_ptr<IComponentModel> inner, ObjectPtr context)
      : inner_(std::move(inner)), context_(std::move(context)) {}

  std::shared_ptr<IDDItemRegistry> Items() override { return inner_->Items(); }
  std::shared_ptr<IDDDiagnosticLog> DiagnosticLog() override { return inner_->DiagnosticLog(); }
  // Ignores the reference and the name and returns the same context_ on every call.
  ObjectPtr CreateMethodContext(std::shared_ptr<IDDReference>&, std::string&) override {
    return context_;
  }

 private:
  std::shared_ptr<IComponentModel> inner_;
  ObjectPtr context_;
};

// For each of five methods, two contexts: an IDDItemId object that offers neither interface, and a
// ContextWithoutEx that offers IDDMethodContext only. The error source must name the first missing
// interface.
TEST_F(PreparedComponentTest, ContextWithoutBothInterfacesFailsBeforeTheFirstBuiltin) {
  for (const std::string method :
       {"StopSimulation", "perform_reset_configuration", "perform_master_reset",
        "__ZEL__ResetCCFMethod", "header_status_update"}) {
    struct Case {
      std::string label;
      ObjectPtr context;
      std::string missing;
    };
    // One recording context per method, shared by both cases of that method.
    const auto partial = std::make_shared<ContextWithoutEx>();
    const Case cases[] = {
        {"no context at all", rt::New<IDDItemId>(), "IDDMethodContext"},
        {"IDDMethodContext only", partial, "IDDMethodContextEx"},
    };
    for (const Case& c : cases) {
      auto model = std::make_shared<ScriptedComponentModel>(host().componentModel(), c.context);
      std::string name = method;
      std::shared_ptr<IDDReference> object = host().method(method)->Reference();
      Boolean inAbort = kFalse;
      try {
        // The host's own kernel is used here. Only the component model is replaced.
        host().dataModel()->ExecuteMethodBody(host().kernel(), model, name, object, inAbort);
        ADD_FAILURE() << method << ", " << c.label << ": no error";
      } catch (const Error& e) {
        EXPECT_EQ(e.number(), errc::kNoInterface) << method << ", " << c.label;
        EXPECT_EQ(e.source(), c.missing) << method << ", " << c.label;
      }
    }
    // No builtin may reach the partial context. gtest evaluates the streamed message only on
    // failure, so front() is called only when called is non-empty.
    EXPECT_TRUE(partial->called.empty()) << method << " called " << partial->called.front();
  }
}

}  // namespace
}  // namespace dd::testing
