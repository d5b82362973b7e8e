<?xml version="1.0" encoding="UTF-8"?>
<!--
  The HTML report of the design program, made from its report data file MerovanReporting.xml.
  Every value is an attribute and is written as text (escaped by the serialiser). Descriptions are
  HTML that the report data writer composed from escaped model text with its own anchors, line
  breaks and headings; they are the only markup copied as it stands.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"
              doctype-public="-//W3C//DTD HTML 4.01//EN" doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <!-- The attributes of the entries of one list, by name: each list's columns are the names its
       entries carry, the first of each name in document order. -->
  <xsl:key name="column" match="*/*/@*" use="concat(generate-id(../..), '|', name())"/>

  <xsl:template match="/MerovanReporting">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>Merovan Pentaro Report</title>
        <style type="text/css">
          body { font-family: sans-serif; font-size: 10pt; margin: 1.5em; color: #202020; }
          h1 { font-size: 16pt; border-bottom: 2px solid #2c5d8a; color: #2c5d8a; }
          h2 { font-size: 13pt; margin-top: 2em; background: #e4ecf4; padding: 0.2em 0.4em; }
          h3 { font-size: 11pt; margin-top: 1.2em; color: #2c5d8a; }
          table { border-collapse: collapse; margin: 0.4em 0 1em 0; }
          th, td { border: 1px solid #b0b8c0; padding: 0.15em 0.4em; text-align: left; vertical-align: top; }
          th { background: #f0f3f6; font-weight: bold; }
          table.props th { width: 14em; }
          .description { margin: 0.3em 0 0.8em 0; }
          img.diagram { border: 1px solid #b0b8c0; max-width: 100%; }
          ul.toc { list-style: none; padding-left: 0.5em; }
        </style>
      </head>
      <body>
        <h1>Merovan Pentaro Report</h1>
        <xsl:apply-templates select="ECUP[@Name]"/>
        <xsl:if test="SWCTs/SWCT">
          <h2>Component Types</h2>
          <ul class="toc">
            <xsl:for-each select="SWCTs/SWCT">
              <li><a href="#swct{position()}"><xsl:value-of select="@FullQualifiedName"/></a>
                (<xsl:value-of select="@SWCTRealization"/>)</li>
            </xsl:for-each>
          </ul>
          <xsl:for-each select="SWCTs/SWCT">
            <xsl:call-template name="component">
              <xsl:with-param name="anchor" select="concat('swct', position())"/>
            </xsl:call-template>
          </xsl:for-each>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="ECUP">
    <h2>ECU Project <xsl:value-of select="@Name"/></h2>
    <xsl:call-template name="description"><xsl:with-param name="text" select="Description"/></xsl:call-template>
    <table class="props">
      <xsl:for-each select="@*">
        <tr><th><xsl:value-of select="name()"/></th><td><xsl:value-of select="."/></td></tr>
      </xsl:for-each>
    </table>
    <xsl:if test="ECUCompDescription">
      <h3>ECU Composition <xsl:value-of select="@ECUComp"/></h3>
      <xsl:call-template name="description"><xsl:with-param name="text" select="ECUCompDescription"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template name="component">
    <xsl:param name="anchor"/>
    <h2 id="{$anchor}"><xsl:value-of select="@FullQualifiedName"/></h2>
    <xsl:call-template name="description"><xsl:with-param name="text" select="SWCTDescription"/></xsl:call-template>
    <table class="props">
      <xsl:for-each select="@*[not(starts-with(name(), 'Num'))]">
        <tr><th><xsl:value-of select="name()"/></th><td><xsl:value-of select="."/></td></tr>
      </xsl:for-each>
    </table>
    <xsl:if test="@SWCTImageLocation != '' and @SWCTRealization != 'ECUSwComposition'">
      <p><img class="diagram" src="{@SWCTImageLocation}" alt="{@SWCTName}"/></p>
    </xsl:if>
    <xsl:if test="@*[starts-with(name(), 'Num')]">
      <h3>Statistics</h3>
      <table class="props">
        <xsl:for-each select="@*[starts-with(name(), 'Num')]">
          <tr><th><xsl:value-of select="name()"/></th><td><xsl:value-of select="."/></td></tr>
        </xsl:for-each>
      </table>
    </xsl:if>
    <xsl:for-each select="*[*]">
      <h3><xsl:value-of select="name()"/></h3>
      <xsl:if test="@*">
        <p><xsl:for-each select="@*"><xsl:value-of select="name()"/>: <xsl:value-of select="."/>
          <xsl:if test="position() != last()">, </xsl:if></xsl:for-each></p>
      </xsl:if>
      <xsl:call-template name="list"/>
    </xsl:for-each>
  </xsl:template>

  <!-- A list element as a table: one row per entry, one column per attribute name its entries
       carry, then the entry's descriptions and the details below it. -->
  <xsl:template name="list">
    <xsl:variable name="columns"
                  select="*/@*[generate-id() = generate-id(key('column', concat(generate-id(../..), '|', name()))[1])]"/>
    <table>
      <tr>
        <xsl:for-each select="$columns"><th><xsl:value-of select="name()"/></th></xsl:for-each>
        <th>Description</th>
      </tr>
      <xsl:for-each select="*">
        <xsl:variable name="row" select="."/>
        <tr>
          <xsl:for-each select="$columns">
            <xsl:variable name="column" select="name()"/>
            <td><xsl:value-of select="$row/@*[name() = $column]"/></td>
          </xsl:for-each>
          <td>
            <xsl:for-each select="*[not(*) and contains(name(), 'Descr')]">
              <xsl:call-template name="description"><xsl:with-param name="text" select="."/></xsl:call-template>
            </xsl:for-each>
            <xsl:for-each select="*[@*]">
              <div><xsl:value-of select="name()"/>:
                <xsl:for-each select="@*"><xsl:value-of select="name()"/>=<xsl:value-of select="."/>
                  <xsl:if test="position() != last()">, </xsl:if></xsl:for-each></div>
            </xsl:for-each>
          </td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template name="description">
    <xsl:param name="text"/>
    <xsl:if test="string($text) != ''">
      <div class="description"><xsl:value-of select="$text" disable-output-escaping="yes"/></div>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
