#pragma once
// One host call of a replay, bound once to its arguments: the replay runs it by calling the
// host object's operation through its interface, as the component did, with the same
// arguments. Objects are named by slots, which the replay fills with the objects of the
// host it runs against: the host's own objects as the data model operations receive them,
// and the objects that creations and calls answer.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "hostmodel/Object.hpp"
#include "hostmodel/Value.hpp"

namespace dd::replay {

/// Turns an object into a pointer to the one interface its slot is used as (nullptr when
/// it does not offer it).
using Caster = void* (*)(IObject*);

template <class I>
void* castTo(IObject* object) {
  return static_cast<void*>(dynamic_cast<I*>(object));
}

/// An object of a replay: the object, and the object as its slot's interface, cast once
/// when the slot is filled, so steps need no checked cast of their own.
struct Slot {
  ObjectPtr object;
  void* typed = nullptr;
  Caster caster = nullptr;

  void fill(ObjectPtr filled) {
    object = std::move(filled);
    typed = caster && object ? caster(object.get()) : nullptr;
  }
  /// The object as interface I: the cast made at filling when I is the slot's interface.
  template <class I>
  I* as() const {
    if (caster == &castTo<I>) return static_cast<I*>(typed);
    return dynamic_cast<I*>(object.get());
  }
  template <class I>
  std::shared_ptr<I> shared() const {
    I* typedObject = as<I>();
    return typedObject ? std::shared_ptr<I>(object, typedObject) : nullptr;
  }
};

/// The objects of one replay, by slot.
using Slots = std::vector<Slot>;

/// An object argument: Nothing, or the object in a slot.
struct ObjectSlot {
  std::optional<std::size_t> slot;
};

/// An argument as a replay passes it.
using BoundArgument = std::variant<std::int64_t, double, std::string, Value, ObjectSlot>;

/// What a step needs to be bound: the slot of the object called, its arguments, the slot
/// its object result goes to, and whether the call raised when it was recorded (the
/// replay then lets it raise again and goes on, as the component did).
struct StepSpec {
  std::string_view operation;
  std::size_t target = 0;
  std::vector<BoundArgument> arguments;
  std::optional<std::size_t> result;
  bool failed = false;
};

/// How a step runs: calling the host, or only doing the replay's own work for the call
/// (finding the object and passing the arguments), which is what the replay adds to the
/// host's cost.
enum class StepRun { kCall, kBookkeepingOnly };

using ReplayStep = std::function<void(Slots&, StepRun)>;

/// A bound step, and the interface each slot it uses is used as.
struct BoundStep {
  ReplayStep run;
  std::vector<std::pair<std::size_t, Caster>> uses;
};

/// Binds a spec to one operation of one interface.
using OperationBinder = BoundStep (*)(StepSpec spec);

/// The binder of `interface.operation` ("IDDVariable.Label"), or nullptr.
OperationBinder findOperation(std::string_view name);

/// A parameter's value as the replay keeps it, and how it passes it.
template <class P>
class Parameter {
  using Stored = std::remove_cvref_t<P>;

 public:
  explicit Parameter(const BoundArgument& argument) {
    if constexpr (std::is_same_v<Stored, std::string_view> || std::is_same_v<Stored, std::string>) {
      text_ = std::get<std::string>(argument);
    } else if constexpr (std::is_same_v<Stored, Value>) {
      value_ = std::get<Value>(argument);
    } else if constexpr (std::is_floating_point_v<Stored>) {
      value_ = static_cast<Stored>(std::get<double>(argument));
    } else if constexpr (std::is_integral_v<Stored>) {
      value_ = static_cast<Stored>(std::get<std::int64_t>(argument));
    } else {
      slot_ = std::get<ObjectSlot>(argument).slot;
    }
  }

  decltype(auto) pass(Slots& slots) {
    if constexpr (std::is_same_v<Stored, std::string_view>) {
      return std::string_view(text_);
    } else if constexpr (std::is_same_v<Stored, std::string>) {
      return (text_);
    } else if constexpr (std::is_arithmetic_v<Stored> || std::is_same_v<Stored, Value>) {
      return (value_);
    } else {
      using Interface = typename Stored::element_type;
      object_ = slot_ ? slots[*slot_].template shared<Interface>() : nullptr;
      return (object_);
    }
  }

  /// The slot this parameter reads and the interface it reads it as, if it is an object.
  std::optional<std::pair<std::size_t, Caster>> use() const {
    if constexpr (std::is_same_v<Object, None>) {
      return std::nullopt;
    } else {
      if (!slot_) return std::nullopt;
      return std::pair<std::size_t, Caster>{*slot_, &castTo<typename Stored::element_type>};
    }
  }

 private:
  struct None {};
  using Kept = std::conditional_t<std::is_arithmetic_v<Stored> || std::is_same_v<Stored, Value>,
                                  Stored, None>;
  using Object = std::conditional_t<std::is_arithmetic_v<Stored> || std::is_same_v<Stored, Value> ||
                                        std::is_same_v<Stored, std::string_view> ||
                                        std::is_same_v<Stored, std::string>,
                                    None, Stored>;
  std::string text_;
  Kept value_{};
  std::optional<std::size_t> slot_;
  Object object_{};
};

template <class C, class R, class... P>
BoundStep bindMember(R (C::*member)(P...), StepSpec spec) {
  if (spec.arguments.size() != sizeof...(P)) {
    throw std::invalid_argument("replay of " + std::string(spec.operation) + ": " +
                                std::to_string(spec.arguments.size()) + " arguments recorded, " +
                                std::to_string(sizeof...(P)) + " taken");
  }
  auto parameters = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::tuple<Parameter<P>...>{Parameter<P>(spec.arguments[I])...};
  }
  (std::index_sequence_for<P...>{});
  BoundStep bound;
  bound.uses.emplace_back(spec.target, &castTo<C>);
  std::apply(
      [&](const auto&... p) {
        (
            [&] {
              if (auto use = p.use()) bound.uses.push_back(*use);
            }(),
            ...);
      },
      parameters);
  bound.run = [member, target = spec.target, parameters = std::move(parameters),
               result = spec.result, failed = spec.failed](Slots& slots, StepRun run) mutable {
    C* object = slots[target].template as<C>();
    if (run == StepRun::kBookkeepingOnly) {
      std::apply([&](auto&... p) { (static_cast<void>(p.pass(slots)), ...); }, parameters);
      return;
    }
    if (!object) throw std::logic_error("replay: the object called is missing or of another kind");
    auto invoke = [&]() -> R {
      return std::apply([&](auto&... p) -> R { return (object->*member)(p.pass(slots)...); },
                        parameters);
    };
    if (failed) {
      try {
        invoke();
      } catch (const std::exception&) {
        // It raised when recorded too; the component caught it.
      }
    } else if constexpr (std::is_convertible_v<R, ObjectPtr>) {
      R answered = invoke();
      if (result) {
        Slot& slot = slots[*result];
        using Answered = typename R::element_type;
        if (slot.caster == &castTo<Answered>) {
          slot.typed = static_cast<void*>(answered.get());
          slot.object = std::move(answered);
        } else {
          slot.fill(std::move(answered));
        }
      }
    } else {
      invoke();
    }
  };
  return bound;
}

/// The binder of one member function of a host interface.
template <auto Member>
BoundStep bindOperation(StepSpec spec) {
  return bindMember(Member, std::move(spec));
}

}  // namespace dd::replay
