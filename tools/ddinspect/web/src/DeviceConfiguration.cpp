// The configuration routes of DeviceView: the document ddinspect save writes, a saved
// document compared with the device, and a saved document's plan and load, each done by the
// same ConfigurationJob the command line uses.

#include <string>

#include "ConfigurationFile.hpp"
#include "ConfigurationJob.hpp"
#include "DeviceView.hpp"

namespace ddinspect::web {
namespace {

constexpr std::string_view kLoadNeedsDevice =
    "loading needs a device: start ddinspect serve with --device URL";
constexpr std::string_view kValuesRefused =
    "the file holds values the device does not take; nothing was sent";

// Refusals carry refused true, unlike linkLostAnswer, which sets refused false and linkLost true.
ApiAnswer refusedConfiguration(int status, std::string reason) {
  return {status, Json{{"refused", true}, {"error", std::move(reason)}}};
}

}  // namespace

ApiAnswer DeviceView::withLink(const std::function<ApiAnswer()>& work) {
  // After an earlier link loss, the link is tried again before any work, and a link that still
  // fails gives 503; without a device the work runs on the host alone.
  if (session_.hasDevice() && !linkError_.empty() && !connect()) {
    return linkLostAnswer(503, "no link to the device: " + linkError_);
  }
  try {
    return work();
  } catch (const dd::device::RequestRefused& e) {
    // A request the device is not asked keeps the link and gives 422.
    return refusedConfiguration(422, e.what());
  } catch (const dd::device::DeviceError& e) {
    // A DeviceError is kept in linkError_, so the next request reconnects first; this one gives
    // 502.
    linkError_ = e.what();
    return linkLostAnswer(502, std::string("no link to the device: ") + e.what());
  }
}

ApiAnswer DeviceView::configuration(Language language) {
  return withLink([&] {
    ViewContext context{session_.host(), language};
    return ApiAnswer{200, configurationDocument(context, currentConfiguration(session_))};
  });
}

ApiAnswer DeviceView::compare(std::string_view text, const std::string& file, Language language) {
  Configuration saved;
  try {
    // A file that does not parse is refused with 400 before the device is touched.
    saved = parseConfiguration(*layouts_, text, file);
  } catch (const ConfigurationFileError& e) {
    return refusedConfiguration(400, e.what());
  }
  return withLink([&] {
    ViewContext context{session_.host(), language};
    const Configuration current = currentConfiguration(session_);
    // Names the right-hand side of the comparison after where the current values came from.
    const std::string right = session_.hasDevice() ? "device" : "reference host";
    return ApiAnswer{200, differencesJson(context, differences(saved, current), file, right)};
  });
}

ApiAnswer DeviceView::load(std::string_view text, const std::string& file,
                           const LoadOptions& options, Language language) {
  Configuration saved;
  try {
    saved = parseConfiguration(*layouts_, text, file);
  } catch (const ConfigurationFileError& e) {
    return refusedConfiguration(400, e.what());
  }
  // Checked after parsing, so a bad file reports 400 even without a device; a good file with no
  // device is refused with 409.
  if (!session_.hasDevice()) return refusedConfiguration(409, std::string(kLoadNeedsDevice));
  return withLink([&] {
    ViewContext context{session_.host(), language};
    try {
      LoadReport report = ddinspect::loadConfiguration(session_, context, saved, options);
      // In a dry run the report comes back with 200 even when values would be refused, so the plan
      // shows them; otherwise such values give 422 with the report attached.
      if (report.refusedBeforeSending && !options.dryRun) {
        ApiAnswer refused = refusedConfiguration(422, std::string(kValuesRefused));
        refused.body["report"] = std::move(report.document);
        return refused;
      }
      return ApiAnswer{200, std::move(report.document)};
    } catch (const LoadRefused& e) {
      // Every refusal other than a revision mismatch keeps the job's own message, with 409.
      if (e.reason() != LoadRefused::Reason::kAnotherRevision) {
        return refusedConfiguration(409, e.what());
      }
      // The page asks the user once more instead of naming the command line's option.
      const int revision = session_.device().identity()->deviceRevision;
      ApiAnswer refused = refusedConfiguration(
          409, "the file is of device revision " + std::to_string(saved.device.deviceRevision) +
                   ", the device of revision " + std::to_string(revision) +
                   ": nothing was sent. Load it all the same only if both revisions take the "
                   "same values");
      // Sets this 409 apart from the other refusals as the one about a revision mismatch.
      refused.body["otherRevision"] = true;
      return refused;
    }
  });
}

}  // namespace ddinspect::web
