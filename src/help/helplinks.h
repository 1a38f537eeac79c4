#pragma once

// The maker's product page, opened by the Instructions page's link and the
// About box. A reserved example domain until the product has a home page.
inline constexpr char kProductPage[] = "https://www.tolvar.example/quillnest/";
