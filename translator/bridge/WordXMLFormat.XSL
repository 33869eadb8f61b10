<?xml version="1.0" encoding="UTF-8"?>
<!-- The word list of a translated page: the words that have meanings, in the order the page
     met them; tokens without a meaning (spaces, marks, unknown words) are counted only. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>
  <xsl:template match="/Pagecraft">
    <html lang="zh-CN">
      <head>
        <meta charset="UTF-8"/>
        <title>词汇列表 Word list</title>
        <style>
          body { font-family: "Noto Sans CJK SC", "WenQuanYi Micro Hei", "DejaVu Sans", sans-serif;
                 margin: 2em auto; max-width: 52em; color: #222; }
          h1 { font-size: 1.4em; border-bottom: 2px solid #00a0cc; padding-bottom: .3em; }
          table { border-collapse: collapse; width: 100%; }
          th, td { text-align: left; padding: .3em .6em; border-bottom: 1px solid #ddd; vertical-align: top; }
          th { background: #e6f7fc; }
          td.eng { font-weight: 600; white-space: nowrap; }
          p.count { color: #666; }
        </style>
      </head>
      <body>
        <h1>词汇列表 Word list</h1>
        <p class="count">
          <xsl:value-of select="count(Word[chinese != '-'])"/> 个释义，
          <xsl:value-of select="count(Word[chinese = '-' and normalize-space(eng) != ''])"/> 个未找到的词或符号
        </p>
        <table>
          <tr><th>English</th><th>中文</th></tr>
          <xsl:for-each select="Word[chinese != '-']">
            <!-- A word's second meaning follows its first: the word is written once. -->
            <tr><td class="eng"><xsl:if test="not(preceding-sibling::Word[1]/eng = eng)"><xsl:value-of select="eng"/></xsl:if></td><td><xsl:value-of select="chinese"/></td></tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
