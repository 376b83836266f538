/*
 * Sorts what the view wants to load: interface addresses proceed in the view, links the user
 * followed go to the launcher, and other navigations are dropped.
 */
#include "shell/navigation_policy.h"

#include <string>

#include "configuration.h"

namespace veltano::shell {
namespace {

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer links) {
  // FALSE leaves responses to WebKit's default handling; the cast below fits only navigation and
  // new-window decisions.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && is_interface_address(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  const bool followed_link = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
                             type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  // Without the gesture check a page script could open outside addresses by itself.
  if (uri && followed_link && webkit_navigation_action_is_user_gesture(action)) {
    static_cast<platform::LinkLauncher*>(links)->open(uri);
  }
  // Runs for launched links too, so the view stays where it is.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

void keep_on_interface(WebKitWebView* view, platform::LinkLauncher& links) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &links);
}

}  // namespace veltano::shell
