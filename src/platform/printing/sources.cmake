target_sources(yyf_core PRIVATE)
