#include "app/handle_request.h"

#include "request/request_url.h"

void HandleRequest(const std::string& url) {
  RequestFields fields;
  if (!ParseRequestUrl(url, fields)) return;
}
