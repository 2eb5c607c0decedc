#pragma once
// The interface of the fixture component's one class, as the tests and the component both
// compile it.

#include <string_view>

#include "hostmodel/Object.hpp"

namespace ddrt_fixture {

class ICounter : public virtual dd::IObject {
 public:
  static constexpr std::string_view kInterfaceName = "ICounter";

  /// 1 on the first call, then one more on each.
  virtual int Next() = 0;
};

}  // namespace ddrt_fixture
