#include "base/Trace.h"

namespace vidtrawl::base {

std::string_view TopicName(TraceTopic topic) {
  switch (topic) {
  case TraceTopic::Item:
    return "item";
  case TraceTopic::Page:
    return "page";
  case TraceTopic::Http:
    return "http";
  case TraceTopic::Retry:
    return "retry";
  case TraceTopic::Stream:
    break;
  }
  return "stream";
}

void Trace::operator()(TraceTopic topic, std::string text) const {
  if (sink_ != nullptr)
    sink_->Write({item_, topic, std::move(text)});
}

std::string TracedAddress(std::string_view address) {
  // scheme://user:password@host/...: the part before the last '@' of the authority goes.
  const std::size_t scheme = address.find("://");
  if (scheme == std::string_view::npos)
    return std::string(address);
  const std::size_t start = scheme + 3;
  const std::size_t end = std::min(address.find_first_of("/?#", start), address.size());
  const std::size_t at = address.substr(start, end - start).rfind('@');
  if (at == std::string_view::npos)
    return std::string(address);
  return std::string(address.substr(0, start)) + std::string(address.substr(start + at + 1));
}

} // namespace vidtrawl::base
