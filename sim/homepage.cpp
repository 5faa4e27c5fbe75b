// The device's home page: a login dialog opened by "settings" and a script that logs in through
// the device's own API with the salted SHA-256 scheme.
#include "sim/documents.h"

namespace sim::docs {
namespace {

// The page template that homePage() copies and fills: @NAME@ stands in the title and the header,
// @EXTRA@ just before the end of the body. A click on pop_login first fetches SesTokInfo, because
// the token goes into both the password hash and the request header, and only that answer starts
// the POST to /api/user/login. Each SHA-256 is turned into 64 hexadecimal characters before
// base64, so the password value is 88 characters long. A failed request counts as an empty answer,
// so the result then reads "Error " without a code. The outcome is also left in the body's
// data-login attribute.
const char kPage[] = R"PAGE(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>@NAME@</title>
<style>
body { font-family: sans-serif; margin: 0; background: #f4f4f4; }
#header { background: #1b4f8a; color: #fff; padding: 10px 16px; }
#settings { color: #fff; float: right; cursor: pointer; }
#login_dialog { display: none; background: #fff; width: 320px; margin: 40px auto; padding: 16px;
                border: 1px solid #ccc; }
#login_dialog input { display: block; width: 100%; margin: 6px 0 12px; }
</style>
</head>
<body>
<div id="header"><span id="device_name">@NAME@</span><a id="settings">Settings</a></div>
<div id="login_dialog">
<label for="username">User name</label><input id="username" type="text" value="">
<label for="password">Password</label><input id="password" type="password" value="">
<button id="pop_login" type="button">Log In</button>
<div id="login_result"></div>
</div>
<script>
// SHA-256 of a text whose characters are taken as bytes (low 8 bits), lower-case hexadecimal.
function sha256(text) {
  var K = [0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
    0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7,
    0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc,
    0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351,
    0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e,
    0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585,
    0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f,
    0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2];
  var H = [0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab,
    0x5be0cd19];
  var bytes = [], i, j;
  for (i = 0; i < text.length; i++) bytes.push(text.charCodeAt(i) & 255);
  var bits = bytes.length * 8;
  bytes.push(0x80);
  while (bytes.length % 64 != 56) bytes.push(0);
  var high = Math.floor(bits / 0x100000000);
  for (i = 3; i >= 0; i--) bytes.push((high >>> (i * 8)) & 255);
  for (i = 3; i >= 0; i--) bytes.push((bits >>> (i * 8)) & 255);
  function rotr(x, n) { return (x >>> n) | (x << (32 - n)); }
  var w = new Array(64);
  for (var block = 0; block < bytes.length; block += 64) {
    for (i = 0; i < 16; i++)
      w[i] = (bytes[block + 4 * i] << 24) | (bytes[block + 4 * i + 1] << 16) |
             (bytes[block + 4 * i + 2] << 8) | bytes[block + 4 * i + 3];
    for (i = 16; i < 64; i++) {
      var s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >>> 3);
      var s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >>> 10);
      w[i] = (w[i - 16] + s0 + w[i - 7] + s1) | 0;
    }
    var a = H[0], b = H[1], c = H[2], d = H[3], e = H[4], f = H[5], g = H[6], h = H[7];
    for (i = 0; i < 64; i++) {
      var t1 = (h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i]) | 0;
      var t2 = ((rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c))) | 0;
      h = g; g = f; f = e; e = (d + t1) | 0; d = c; c = b; b = a; a = (t1 + t2) | 0;
    }
    H[0] = (H[0] + a) | 0; H[1] = (H[1] + b) | 0; H[2] = (H[2] + c) | 0; H[3] = (H[3] + d) | 0;
    H[4] = (H[4] + e) | 0; H[5] = (H[5] + f) | 0; H[6] = (H[6] + g) | 0; H[7] = (H[7] + h) | 0;
  }
  var out = "";
  for (i = 0; i < 8; i++)
    for (j = 28; j >= 0; j -= 4) out += ((H[i] >>> j) & 15).toString(16);
  return out;
}

// Base64 of a text whose characters are taken as bytes.
function base64(text) {
  var alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  var out = "";
  for (var i = 0; i < text.length; i += 3) {
    var n = ((text.charCodeAt(i) & 255) << 16) |
            (i + 1 < text.length ? (text.charCodeAt(i + 1) & 255) << 8 : 0) |
            (i + 2 < text.length ? text.charCodeAt(i + 2) & 255 : 0);
    out += alphabet.charAt((n >>> 18) & 63) + alphabet.charAt((n >>> 12) & 63) +
           (i + 1 < text.length ? alphabet.charAt((n >>> 6) & 63) : "=") +
           (i + 2 < text.length ? alphabet.charAt(n & 63) : "=");
  }
  return out;
}

// The password value of the salted login.
function loginValue(user, password, token) {
  return base64(sha256(user + base64(sha256(password)) + token));
}

function between(text, open, close) {
  var start = text.indexOf(open);
  if (start < 0) return "";
  start += open.length;
  var end = text.indexOf(close, start);
  return end < 0 ? "" : text.substring(start, end);
}

function xmlEscape(text) {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

function request(method, path, headers, body, done) {
  var xhr = new XMLHttpRequest();
  xhr.open(method, path, true);
  for (var name in headers) xhr.setRequestHeader(name, headers[name]);
  xhr.onload = function () { done(xhr.responseText); };
  xhr.onerror = function () { done(""); };
  xhr.send(body);
}

function login() {
  var user = document.getElementById("username").value;
  var password = document.getElementById("password").value;
  var result = document.getElementById("login_result");
  result.textContent = "...";
  request("GET", "/api/webserver/SesTokInfo", {}, null, function (answer) {
    var token = between(answer, "<TokInfo>", "</TokInfo>");
    var body = '<?xml version="1.0" encoding="UTF-8"?><request><Username>' + xmlEscape(user) +
               "</Username><Password>" + loginValue(user, password, token) +
               "</Password><password_type>4</password_type></request>";
    request("POST", "/api/user/login",
            {"__RequestVerificationToken": token,
             "Content-Type": "application/x-www-form-urlencoded; charset=UTF-8",
             "X-Requested-With": "XMLHttpRequest"},
            body, function (reply) {
      result.textContent = reply.indexOf("<response>OK</response>") >= 0
          ? "OK" : "Error " + between(reply, "<code>", "</code>");
      document.body.setAttribute("data-login", result.textContent);
    });
  });
}

if (typeof document !== "undefined") {
  var settings = document.getElementById("settings");
  if (settings) settings.addEventListener("click", function () {
    document.getElementById("login_dialog").style.display = "block";
  });
  document.getElementById("pop_login").addEventListener("click", login);
}
</script>
@EXTRA@
</body>
</html>
)PAGE";

// The text put in place of @EXTRA@ for WithFrames. The srcdoc attribute is delimited by double
// quotes, so the markup and script within it must keep to single quotes; a double quote would end
// the attribute early. Its elements reuse the ids of the outer page but live in a document of
// their own, so a lookup by id in the outer page still finds the outer elements. The load event
// waits for the frames present at the start, so frame_late leaves about:blank only after the first
// loading is over, 300 ms later.
const char kFrames[] = R"PAGE(<iframe id="frame_plain" src="/html/frame.html"></iframe>
<iframe id="frame_login" srcdoc="<a id='settings'>Settings</a><input id='username'><input id='password' type='password'><button id='pop_login'>Log In</button><script>document.getElementById('pop_login').addEventListener('click', function () { var x = new XMLHttpRequest(); x.open('GET', '/html/frame-login'); x.send(); });</script>"></iframe>
<iframe id="frame_late" src="about:blank"></iframe>
<script>
window.addEventListener("load", function () {
  setTimeout(function () { document.getElementById("frame_late").src = "/html/frame-late.html"; }, 300);
});
</script>)PAGE";

// A complete page of its own, without the login dialog, the hashing or an @EXTRA@ marker. The
// click sends the password field as the whole request body, unescaped and with no field name, so
// "p&q" arrives as exactly those three bytes. XMLHttpRequest encodes a string body as UTF-8, which
// makes a non-ASCII character arrive as several bytes: "é" becomes two. The username is never
// sent, and a click on "settings" does nothing here.
const char kEcho[] = R"PAGE(<!DOCTYPE html>
<html>
<head><meta charset="utf-8"><title>@NAME@</title></head>
<body>
<a id="settings">Settings</a>
<input id="username" type="hidden" value="">
<input id="password" type="hidden" value="">
<button id="pop_login" type="button">Log In</button>
<script>
document.getElementById("pop_login").addEventListener("click", function () {
  var xhr = new XMLHttpRequest();
  xhr.open("POST", "/html/echo", true);
  xhr.setRequestHeader("Content-Type", "text/plain; charset=utf-8");
  xhr.send(document.getElementById("password").value);
});
</script>
</body>
</html>
)PAGE";

} // namespace

// Shorthand for callers that need no variant; it goes through the same replacements, so the two
// forms cannot drift apart.
QByteArray homePage(const QString &deviceName) {
    return homePage(deviceName, HomePageVariant::Standard);
}

// Works on a fresh copy of a template, so the constants stay as they are and calls do not affect
// one another. The replacements search for literal text: one that finds nothing changes nothing
// and reports nothing, so an edit to kPage has to be carried over to the search strings below.
QByteArray homePage(const QString &deviceName, HomePageVariant variant) {
    // Escaped because the name lands in HTML, in the title as well as in the header: a name such
    // as "A&B" is then displayed as typed, and a "<" in it opens no tag.
    const QByteArray name = deviceName.toHtmlEscaped().toUtf8();
    // Returns early since kEcho has neither the settings dialog nor the @EXTRA@ marker that the
    // later steps deal with.
    if (variant == HomePageVariant::Echo) return QByteArray(kEcho).replace("@NAME@", name);
    QByteArray page = QByteArray(kPage).replace("@NAME@", name);
    if (variant == HomePageVariant::WithoutSettings) {
        // With the element gone, the page's script finds no "settings"; its null check there keeps
        // it running, so that "pop_login" still gets its click handler.
        page.replace("<a id=\"settings\">Settings</a>", "");
        // Nothing is left to click that would open the dialog, so the style rule itself must show
        // it. The selector is part of the search text to tie the change to this one rule.
        page.replace("#login_dialog { display: none;", "#login_dialog { display: block;");
    }
    // The marker is replaced in the other variants too, by nothing, or it would show up as text on
    // the page. This runs after the name was filled in, so an @NAME@ written into kFrames would
    // stay unreplaced.
    page.replace("@EXTRA@", variant == HomePageVariant::WithFrames ? QByteArray(kFrames) : QByteArray());
    return page;
}

} // namespace sim::docs
